/*
 * Builds a room layout from JSON data, either read from a file or passed in as a value. A missing
 * layer list fails the whole load, whereas a faulty layer or element is logged and left out.
 * Sprite names are resolved to numbers during the load through the caller's lookup, so the result
 * can be used without it.
 */
#include "runtime/anim/room_layout.h"

#include "runtime/anim/anim_file.h"
#include "runtime/data/value.h"
#include "runtime/kernel/log.h"

#include <cmath>

namespace rt {

const RoomLayer* RoomLayout::find_layer(std::string_view name) const {
    // The first match wins when names repeat. The pointer refers into layers and is invalidated by
    // changes that move or remove its elements.
    for (const RoomLayer& l : layers)
        if (l.name == name) return &l;
    return nullptr;
}

std::optional<RoomLayout> load_room_layout(std::string_view root, std::string_view name,
                                           const SpriteLookup& sprites, Log& log) {
    auto v = read_json_file(root, name, "room layout", log);
    if (!v) return std::nullopt;
    return room_layout_from_value(*v, name, sprites, log);
}

std::optional<RoomLayout> room_layout_from_value(const Value& v, std::string_view source,
                                                 const SpriteLookup& sprites, Log& log) {
    // Used in the messages to identify the layout; load_room_layout passes the file name here.
    const std::string src(source);
    const ValueList* layers = v.get("layers").list_ptr();
    if (!layers) {
        log.once("room layout:" + src, Log::Level::error,
                 "room layout \"" + src + "\": no \"layers\" list");
        return std::nullopt;
    }
    RoomLayout out;
    out.room = text_or(v, "room");
    out.width = num_or(v, "width", 0);
    out.height = num_or(v, "height", 0);
    for (std::size_t li = 0; li < layers->size(); ++li) {
        const Value& lv = (*layers)[li];
        RoomLayer layer;
        layer.name = text_or(lv, "name");
        // A nameless layer is dropped with all its elements. The logged index counts from zero in
        // the source list, including skipped layers.
        if (layer.name.empty()) {
            log.error("room layout \"" + src + "\": layer #" + std::to_string(li) +
                      " has no name; skipped");
            continue;
        }
        layer.depth = num_or(lv, "depth", 0);
        // A named layer without an element list is still added, just empty.
        if (const ValueList* els = lv.get("elements").list_ptr()) {
            for (std::size_t ei = 0; ei < els->size(); ++ei) {
                const Value& ev = (*els)[ei];
                LayerElement e;
                e.type = text_or(ev, "type", "sprite");
                e.x = num_or(ev, "x", 0);
                e.y = num_or(ev, "y", 0);
                e.angle = num_or(ev, "angle", 0);
                e.xscale = num_or(ev, "xscale", 1);
                e.yscale = num_or(ev, "yscale", 1);
                // Checked after the fields are read with their defaults: a missing x or y is
                // simply 0, so it takes a non-map entry or a non-finite position to be skipped
                // here.
                if (!std::isfinite(e.x) || !std::isfinite(e.y) || !ev.is_map()) {
                    log.error("room layout \"" + src + "\": layer " + layer.name + " element #" +
                              std::to_string(ei) + " is not a placed element; skipped");
                    continue;
                }
                if (e.is_sprite()) {
                    e.sprite_name = text_or(ev, "sprite");
                    // An empty std::function would throw when called, so without a lookup the
                    // sprite stays -1, as it does for an empty name.
                    e.sprite = sprites && !e.sprite_name.empty() ? sprites(e.sprite_name) : -1;
                    // The element is kept despite the unknown sprite. The key holds the sprite
                    // name alone, so the same name missing from several layers or layouts shares
                    // one log entry.
                    if (e.sprite < 0)
                        log.once("room layout sprite:" + e.sprite_name, Log::Level::error,
                                 "room layout \"" + src + "\": layer " + layer.name +
                                     " names unknown sprite \"" + e.sprite_name + "\"");
                }
                layer.elements.push_back(std::move(e));
            }
        }
        out.layers.push_back(std::move(layer));
    }
    return out;
}

}  // namespace rt
