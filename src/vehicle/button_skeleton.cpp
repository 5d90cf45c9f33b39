/*
 * Loads a button's skeleton and draws it at a chosen frame. Loading checks everything drawing will
 * need and turns any failure into -1; drawing answers false for that number, so a caller can keep
 * it and fall back to sprites.
 */
#include "vehicle/button_skeleton.h"

#include "runtime/anim/skeletons.h"
#include "runtime/kernel/game.h"

#include <string>

namespace {

// Shared by the load check and the draw call, so the pose that was checked is the one drawn.
constexpr std::string_view animation = "down";
constexpr std::string_view skin = "default";

// Why the skeleton cannot be drawn, or empty when it can.
std::string unusable(const rt::SkeletonSystem* sk, int id) {
    if (!sk) return "no skeleton system";
    const rt::SkeletonData* d = sk->data(id);
    if (!d) return "it did not load";
    if (d->animation_index(animation) < 0) return "it has no animation \"down\"";
    if (!d->skin(skin)) return "it has no skin \"default\"";
    // One missing page rejects the whole skeleton, so it is not drawn with parts absent.
    for (const rt::SkelPage& p : d->pages)
        if (p.sprite < 0) return "a page picture is missing";
    return {};
}

}  // namespace

int button_skeleton_load(rt::Game& game, const button_skeleton_def& def) {
    rt::SkeletonSystem* sk = game.service<rt::SkeletonSystem>();
    const int id = sk ? sk->load(def.name, def.file) : -1;
    const std::string why = unusable(sk, id);
    if (why.empty()) return id;
    // The key holds the skeleton's name, so several buttons sharing one skeleton log a single
    // warning.
    game.log().once("button skeleton:" + std::string(def.name), rt::Log::Level::warning,
                    "skeleton \"" + std::string(def.file) + "\" unusable (" + why +
                        "): the button draws its sprite frames");
    return -1;
}

bool button_skeleton_draw(rt::Game& game, int skeleton, double frame, double x, double y, double scale) {
    rt::SkeletonSystem* sk = game.service<rt::SkeletonSystem>();
    // Asked again on each draw, since a valid number from loading does not prove the skeleton
    // still exists.
    if (skeleton < 0 || !sk || !sk->exists(skeleton)) return false;
    rt::SkeletonDrawDef at;
    at.x = x;
    at.y = y;
    at.xscale = at.yscale = scale;
    sk->draw_frame(skeleton, animation, skin, frame, at);
    return true;
}
