// Room layouts read as data: named layers at a depth, each with its elements in order.
//
// File format (JSON, under data/rooms/):
//   {"room": "rm_main_menu", "width": 4576, "height": 768,
//    "layers": [{"name": "New_Hills", "depth": 300,
//                "elements": [{"type": "sprite", "sprite": "spr_hill_1", "x": 10, "y": 500,
//                              "angle": 0, "xscale": 1, "yscale": 1}]}]}
// Elements of another "type" are kept (with that type) but carry no sprite. A sprite name the
// game does not know reads as -1 and is logged once.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Log;
class Value;

struct LayerElement {
    std::string type = "sprite";
    std::string sprite_name;
    int sprite = -1;
    double x = 0, y = 0, angle = 0, xscale = 1, yscale = 1;
    bool is_sprite() const { return type == "sprite"; }
};

struct RoomLayer {
    std::string name;
    double depth = 0;
    std::vector<LayerElement> elements;  // in the layer's element order
};

struct RoomLayout {
    std::string room;
    double width = 0, height = 0;
    std::vector<RoomLayer> layers;
    const RoomLayer* find_layer(std::string_view name) const;
};

using SpriteLookup = std::function<int(std::string_view name)>;

// Reads a layout file under root. Nothing (logged once) when it is missing or malformed; a
// bad layer or element is skipped with a log line and the rest loads.
std::optional<RoomLayout> load_room_layout(std::string_view root, std::string_view name,
                                           const SpriteLookup& sprites, Log& log);
std::optional<RoomLayout> room_layout_from_value(const Value& v, std::string_view source,
                                                 const SpriteLookup& sprites, Log& log);

}  // namespace rt
