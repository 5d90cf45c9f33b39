// The click every button base plays when it is pressed.
#pragma once

namespace rt {
class Game;
}

void play_button_click(rt::Game& game);
