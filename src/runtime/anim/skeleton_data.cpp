/*
 * Builds SkeletonData from a parsed value, turning names into indices as it goes. The order of the
 * sections matters: regions need the pages, slots need the bones, skins need slots and regions,
 * and animations need bones and slots. Broken bones or slots end the parse with an error, while
 * bad references in regions, skins and animations add a warning and the rest still loads. Key
 * lists leave here sorted, which the pose code's searches depend on.
 */
#include "runtime/anim/skeleton_data.h"

#include "runtime/anim/anim_file.h"
#include "runtime/data/value.h"

#include <algorithm>
#include <cmath>

namespace rt {
namespace {

// The first match wins, and -1 means none. Slot names are not checked for repeats, so a second
// slot of the same name cannot be reached through its name.
template <class T>
int index_by_name(const std::vector<T>& items, std::string_view name) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name) return static_cast<int>(i);
    return -1;
}

// JSON values that read as infinite or NaN are treated like missing ones, which keeps them out of
// the pose arithmetic.
double finite_or(const Value& map, std::string_view key, double fallback) {
    const double v = num_or(map, key, fallback);
    return std::isfinite(v) ? v : fallback;
}

// `a` and `b` name the fields to read, with a null `b` for one-valued keys. `def` is the neutral
// value, 0 for what is added and 1 for scale. A missing field takes it instead of repeating the
// previous key: a scale key with just x = 2 gives 2 and 1.
std::vector<SkelKey> read_keys(const Value& list, const char* a, const char* b, double def) {
    std::vector<SkelKey> out;
    if (const ValueList* l = list.list_ptr())
        for (const Value& k : *l) {
            if (!k.is_map()) continue;
            SkelKey key;
            // Negative frames move to 0, the start of the animation.
            key.frame = std::max(0.0, finite_or(k, "frame", 0));
            key.a = finite_or(k, a, def);
            key.b = b ? finite_or(k, b, def) : 0;
            // Any other curve name means linear.
            key.stepped = text_or(k, "curve") == "stepped";
            out.push_back(key);
        }
    // The order is needed for the binary search when posing. Keys on the same frame keep their
    // file order, so a pair of them makes an instant jump.
    std::stable_sort(out.begin(), out.end(),
                     [](const SkelKey& l, const SkelKey& r) { return l.frame < r.frame; });
    return out;
}

}  // namespace

const SkelAttachment* SkelSkin::find(std::string_view slot, std::string_view n) const {
    // Both names have to match, since different slots may use the same attachment name.
    for (const SkelAttachment& a : attachments)
        if (a.slot == slot && a.name == n) return &a;
    return nullptr;
}

int SkeletonData::bone_index(std::string_view n) const { return index_by_name(bones, n); }
int SkeletonData::slot_index(std::string_view n) const { return index_by_name(slots, n); }
int SkeletonData::region_index(std::string_view n) const { return index_by_name(regions, n); }
int SkeletonData::animation_index(std::string_view n) const { return index_by_name(animations, n); }

const SkelSkin* SkeletonData::skin(std::string_view n) const {
    const int i = index_by_name(skins, n);
    // Points into `skins`, so it holds until that vector changes.
    return i < 0 ? nullptr : &skins[static_cast<std::size_t>(i)];
}

std::optional<SkeletonData> skeleton_from_value(const Value& v, std::string& error,
                                                std::vector<std::string>& warnings) {
    // On an error this partial result is dropped, but warnings gathered up to then remain with the
    // caller.
    SkeletonData d;
    d.name = text_or(v, "name");
    // Each entry is kept, even one with neither name, because regions refer to pages by their
    // position in this list.
    if (const ValueList* pages = v.get("pages").list_ptr())
        for (const Value& p : *pages) {
            SkelPage page;
            page.sprite_name = text_or(p, "sprite");
            page.image = text_or(p, "image");
            d.pages.push_back(std::move(page));
        }
    if (const ValueMap* regions = v.get("regions").map_ptr())
        for (const auto& [name, r] : *regions) {
            SkelRegion reg;
            reg.name = name;
            reg.page = static_cast<int>(finite_or(r, "page", 0));
            // The region stays in the list with page -1, so attachments can still name it.
            // draw_pose() leaves it out, while pose_bounds() still counts its rectangle.
            if (reg.page < 0 || reg.page >= static_cast<int>(d.pages.size())) {
                warnings.push_back("region " + name + " is on no page");
                reg.page = -1;
            }
            reg.x = finite_or(r, "x", 0);
            reg.y = finite_or(r, "y", 0);
            // Negative sizes become 0, and a region with a zero side is passed over when posing,
            // where its size is a divisor.
            reg.w = std::max(0.0, finite_or(r, "w", 0));
            reg.h = std::max(0.0, finite_or(r, "h", 0));
            d.regions.push_back(std::move(reg));
        }

    const ValueList* bones = v.get("bones").list_ptr();
    if (!bones || bones->empty()) {
        error = "no bones";
        return std::nullopt;
    }
    for (const Value& b : *bones) {
        SkelBone bone;
        bone.name = text_or(b, "name");
        // Parents, slots and timelines find bones by name, so a name has to be present and unique.
        if (bone.name.empty() || d.bone_index(bone.name) >= 0) {
            error = "a bone without a name or with a repeated name (\"" + bone.name + "\")";
            return std::nullopt;
        }
        const std::string parent = text_or(b, "parent");
        if (!parent.empty()) {
            // The bone itself is not in the list yet, so naming itself or a later bone fails. A
            // parent's index is therefore lower than its child's, which rules out cycles and lets
            // compute_world() work in one forward pass.
            bone.parent = d.bone_index(parent);
            if (bone.parent < 0) {
                error = "bone " + bone.name + " names parent " + parent +
                        ", which is not listed before it";
                return std::nullopt;
            }
        }
        bone.x = finite_or(b, "x", 0);
        bone.y = finite_or(b, "y", 0);
        bone.rotation = finite_or(b, "rotation", 0);
        bone.xscale = finite_or(b, "xscale", 1);
        bone.yscale = finite_or(b, "yscale", 1);
        d.bones.push_back(std::move(bone));
    }

    if (const ValueList* slots = v.get("slots").list_ptr())
        for (const Value& s : *slots) {
            SkelSlot slot;
            slot.name = text_or(s, "name");
            // No bone can have an empty name, so a slot that leaves out its bone fails here as
            // well.
            slot.bone = d.bone_index(text_or(s, "bone"));
            if (slot.name.empty() || slot.bone < 0) {
                error = "slot \"" + slot.name + "\" is on no known bone";
                return std::nullopt;
            }
            slot.attachment = text_or(s, "attachment");
            // Keeps the low 24 bits: 0x1FFFFFF becomes 0xFFFFFF.
            slot.colour = static_cast<int>(finite_or(s, "colour", 0xFFFFFF)) & 0xFFFFFF;
            slot.alpha = std::clamp(finite_or(s, "alpha", 1), 0.0, 1.0);
            d.slots.push_back(std::move(slot));
        }

    if (const ValueMap* skins = v.get("skins").map_ptr())
        for (const auto& [skin_name, sv] : *skins) {
            SkelSkin skin;
            skin.name = skin_name;
            if (const ValueMap* slots = sv.map_ptr())
                for (const auto& [slot_name, atts] : *slots) {
                    // The whole group of attachments under an unknown slot is dropped.
                    if (d.slot_index(slot_name) < 0) {
                        warnings.push_back("skin " + skin_name + " names unknown slot " + slot_name);
                        continue;
                    }
                    if (const ValueMap* am = atts.map_ptr())
                        for (const auto& [att_name, a] : *am) {
                            SkelAttachment att;
                            att.slot = slot_name;
                            att.name = att_name;
                            // An attachment without a "region" uses the region of its own name.
                            const std::string region = text_or(a, "region", att_name);
                            att.region = d.region_index(region);
                            // The attachment is kept with region -1. It draws nothing, yet it is
                            // still found by name, so it hides an attachment of the same slot and
                            // name in the fallback skin.
                            if (att.region < 0)
                                warnings.push_back("attachment " + att_name + " names unknown region " + region);
                            const SkelRegion* r =
                                att.region >= 0 ? &d.regions[static_cast<std::size_t>(att.region)] : nullptr;
                            att.x = finite_or(a, "x", 0);
                            att.y = finite_or(a, "y", 0);
                            att.rotation = finite_or(a, "rotation", 0);
                            att.xscale = finite_or(a, "xscale", 1);
                            att.yscale = finite_or(a, "yscale", 1);
                            // Without an explicit size the region is shown at its own size. A
                            // width of 32 on a region 64 wide shrinks it to half.
                            att.width = finite_or(a, "width", r ? r->w : 0);
                            att.height = finite_or(a, "height", r ? r->h : 0);
                            skin.attachments.push_back(std::move(att));
                        }
                }
            d.skins.push_back(std::move(skin));
        }

    if (const ValueMap* anims = v.get("animations").map_ptr())
        for (const auto& [anim_name, av] : *anims) {
            SkelAnimation anim;
            anim.name = anim_name;
            // Collects the latest frame over bone keys, attachment keys and events, for the
            // default length below.
            double last = 0;
            if (const ValueMap* bm = av.get("bones").map_ptr())
                for (const auto& [bone_name, tv] : *bm) {
                    SkelBoneTimeline tl;
                    tl.bone = d.bone_index(bone_name);
                    // Dropping the timeline here lets SkeletonPose::apply() use the index without
                    // a check.
                    if (tl.bone < 0) {
                        warnings.push_back("animation " + anim_name + " keys unknown bone " + bone_name);
                        continue;
                    }
                    tl.rotate = read_keys(tv.get("rotate"), "angle", nullptr, 0);
                    tl.translate = read_keys(tv.get("translate"), "x", "y", 0);
                    tl.scale = read_keys(tv.get("scale"), "x", "y", 1);
                    // The lists are sorted, so the last key has the highest frame.
                    for (const auto* keys : {&tl.rotate, &tl.translate, &tl.scale})
                        if (!keys->empty()) last = std::max(last, keys->back().frame);
                    anim.bones.push_back(std::move(tl));
                }
            if (const ValueMap* sm = av.get("slots").map_ptr())
                for (const auto& [slot_name, tv] : *sm) {
                    SkelSlotTimeline tl;
                    tl.slot = d.slot_index(slot_name);
                    if (tl.slot < 0) {
                        warnings.push_back("animation " + anim_name + " keys unknown slot " + slot_name);
                        continue;
                    }
                    if (const ValueList* keys = tv.get("attachment").list_ptr())
                        for (const Value& k : *keys) {
                            SkelAttachmentKey key;
                            key.frame = std::max(0.0, finite_or(k, "frame", 0));
                            // A key with an empty name is kept, because it takes the attachment
                            // off the slot.
                            key.name = text_or(k, "name");
                            tl.keys.push_back(std::move(key));
                        }
                    // For keys on one frame the later one in the file wins, since posing takes the
                    // last key at or before the frame.
                    std::stable_sort(tl.keys.begin(), tl.keys.end(),
                                     [](const auto& l, const auto& r) { return l.frame < r.frame; });
                    if (!tl.keys.empty()) last = std::max(last, tl.keys.back().frame);
                    anim.slots.push_back(std::move(tl));
                }
            if (const ValueList* evs = av.get("events").list_ptr())
                for (const Value& e : *evs) {
                    SkelEvent ev;
                    ev.frame = std::max(0.0, finite_or(e, "frame", 0));
                    ev.name = text_or(e, "name");
                    // Skipped before its frame is counted, so a nameless event does not lengthen
                    // the animation.
                    if (ev.name.empty()) {
                        warnings.push_back("animation " + anim_name + " has an event without a name");
                        continue;
                    }
                    last = std::max(last, ev.frame);
                    anim.events.push_back(std::move(ev));
                }
            std::stable_sort(anim.events.begin(), anim.events.end(),
                             [](const SkelEvent& l, const SkelEvent& r) { return l.frame < r.frame; });
            // Without an explicit length the last key is the last frame.
            anim.frames = std::max(1.0, finite_or(av, "frames", std::floor(last) + 1));
            d.animations.push_back(std::move(anim));
        }
    // Page sprites are still -1 at this point; just their names have been read.
    return d;
}

}  // namespace rt
