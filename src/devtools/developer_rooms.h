// Creation codes of the developer rooms that have no controller file of their own.
#pragma once

namespace rt {
class Game;
}

// rm_menu_debuger: the garage scene alone, its physics at three times the frame rate.
void menu_debuger_room_init(rt::Game& game);
// Rooms only a developer's run may enter (--dev, or the debug mode's keys).
bool is_developer_room(int room);
