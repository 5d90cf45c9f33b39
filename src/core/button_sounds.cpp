#include "core/button_sounds.h"

#include "runtime/kernel/game.h"

// TODO(sound): snd_button_click as an effect through sm.play once the sound manager is in.
void play_button_click(rt::Game&) {}
