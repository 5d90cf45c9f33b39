// The screens (menus, results, guidance, comics): their object classes.
#pragma once

namespace rt {
class Game;
}

void register_screens(rt::Game& game);
