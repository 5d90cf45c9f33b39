/*
 * Plays one fixed click sound through the game's sound manager.
 */
#include "core/button_sounds.h"

#include "core/sound_manager.h"

void play_button_click(rt::Game& game) { sm(game).play("snd_button_click"); }
