// Skeleton data: bones, slots, attachments on texture pages, skins and keyed animations, read
// from a JSON file of our own. Animations are timed in frames at 30 per second.
//
//   {"pages": [{"sprite": "spr_robot_page"}, {"image": "robot.png"}],
//    "regions": {"head": {"page": 0, "x": 0, "y": 0, "w": 64, "h": 48}},
//    "bones": [{"name": "root"},
//              {"name": "head", "parent": "root", "x": 0, "y": -40, "rotation": 0,
//               "xscale": 1, "yscale": 1}],
//    "slots": [{"name": "head", "bone": "head", "attachment": "head",
//               "colour": 16777215, "alpha": 1}],
//    "skins": {"default": {"head": {"head": {"region": "head", "x": 0, "y": 0,
//                                            "rotation": 0, "width": 64, "height": 48}}}},
//    "animations": {"idle": {"frames": 30,
//        "bones": {"head": {"rotate": [{"frame": 0, "angle": 0}, {"frame": 15, "angle": 10}],
//                           "translate": [{"frame": 0, "x": 0, "y": 0, "curve": "stepped"}],
//                           "scale": [{"frame": 0, "x": 1, "y": 1}]}},
//        "slots": {"head": {"attachment": [{"frame": 10, "name": null}]}},
//        "events": [{"frame": 12, "name": "hit"}]}}}
//
// Space is y-down with angles counter-clockwise on screen, like the room. A page is a baked
// sprite or an image next to the file (loaded at run time). Keyed rotations and translations
// add to the setup pose, keyed scales multiply it; values between keys are linear ("curve":
// "stepped" holds a key's value until the next). Rotations are not wrapped, so keys can spin.
// An attachment is a region's rectangle centred on (x, y) in its bone's space.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Log;
class Value;

struct SkelBone {
    std::string name;
    int parent = -1;  // parents come before their children
    double x = 0, y = 0, rotation = 0, xscale = 1, yscale = 1;
};

struct SkelRegion {
    std::string name;
    int page = -1;
    double x = 0, y = 0, w = 0, h = 0;
};

struct SkelAttachment {
    std::string slot;  // slot name
    std::string name;
    int region = -1;
    double x = 0, y = 0, rotation = 0, xscale = 1, yscale = 1, width = 0, height = 0;
};

struct SkelSlot {
    std::string name;
    int bone = 0;
    std::string attachment;  // setup attachment, empty for none
    int colour = 0xFFFFFF;
    double alpha = 1;
};

struct SkelSkin {
    std::string name;
    std::vector<SkelAttachment> attachments;
    const SkelAttachment* find(std::string_view slot, std::string_view name) const;
};

struct SkelKey {
    double frame = 0;
    double a = 0, b = 0;  // angle, or x and y
    bool stepped = false;
};

struct SkelBoneTimeline {
    int bone = -1;
    std::vector<SkelKey> rotate, translate, scale;
};

struct SkelAttachmentKey {
    double frame = 0;
    std::string name;  // empty: no attachment
};

struct SkelSlotTimeline {
    int slot = -1;
    std::vector<SkelAttachmentKey> keys;
};

struct SkelEvent {
    double frame = 0;
    std::string name;
};

struct SkelAnimation {
    std::string name;
    double frames = 1;  // playback wraps here
    std::vector<SkelBoneTimeline> bones;
    std::vector<SkelSlotTimeline> slots;
    std::vector<SkelEvent> events;  // ascending frame
};

struct SkelPage {
    std::string sprite_name;  // a baked sprite, or
    std::string image;        // an image file beside the skeleton file
    int sprite = -1;          // resolved at load
    bool owned = false;       // made at load, freed with the skeleton
};

struct SkeletonData {
    std::string name;
    std::vector<SkelPage> pages;
    std::vector<SkelRegion> regions;
    std::vector<SkelBone> bones;
    std::vector<SkelSlot> slots;
    std::vector<SkelSkin> skins;
    std::vector<SkelAnimation> animations;

    int bone_index(std::string_view name) const;
    int slot_index(std::string_view name) const;
    int region_index(std::string_view name) const;
    int animation_index(std::string_view name) const;
    const SkelSkin* skin(std::string_view name) const;
};

// Parses skeleton data. Nothing (with the reason in `error`) when the structure is unusable:
// no bones, a parent named after its child or missing, a slot on an unknown bone. Timelines
// naming unknown bones or slots are dropped with a line in `warnings`.
std::optional<SkeletonData> skeleton_from_value(const Value& v, std::string& error,
                                                std::vector<std::string>& warnings);

}  // namespace rt
