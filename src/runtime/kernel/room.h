// Rooms: numbered scenes with a size, creation code and instances placed by their layout.
#pragma once

#include "runtime/data/value.h"

#include <functional>
#include <string>
#include <vector>

namespace rt {

class Game;

struct PlacedInstance {
    std::string class_name;
    double x = 0, y = 0, depth = 0;
    ValueMap fields;  // set by name after the creation event
};

struct RoomDef {
    int number = 0;
    std::string name;
    double width = 1024, height = 768;
    std::function<void(Game&)> creation_code;
    std::vector<PlacedInstance> instances;
};

}  // namespace rt
