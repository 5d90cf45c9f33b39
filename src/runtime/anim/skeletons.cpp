/*
 * Keeps loaded skeletons under integer ids and one player per bound instance, and turns a player
 * into a pose that is drawn, measured or queried. Loading stores the data, binding creates the
 * player, and the per-frame animation step moves its tracks and raises events and animation ends
 * on the instance. Poses are not kept: each query or draw rebuilds one shared scratch pose from
 * the setup values, the tracks, the bone overrides and the transform, so its contents last only
 * until the next posing. Players name their skeleton by id, and unloading a skeleton drops its
 * players too, so a player that is found has its data.
 */
#include "runtime/anim/skeletons.h"

#include "runtime/anim/anim_file.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/kernel/game.h"

#include <cmath>

namespace rt {
namespace {

// Both the durations in seconds and the advance per game frame derive from this rate.
constexpr double animation_fps = 30;
// A huge speed must not spin the event walk for long: past this many wraps in one frame the
// rest are skipped.
constexpr int max_wraps_per_frame = 4;

// Brings a frame into the range from 0 up to but not including the length: with 20 frames, 45
// becomes 5 and -3 becomes 17.
double wrap(double frame, double frames) {
    // fmod of an infinity is NaN, which would then stick in the track's position.
    if (!std::isfinite(frame)) return 0;
    double f = std::fmod(frame, frames);
    if (f < 0) f += frames;
    // A tiny negative remainder plus the length can round to the length itself, which is already
    // outside the range.
    return f >= frames ? 0 : f;
}

// last_event returns a reference, so an instance without a player needs a string that outlives the
// call.
const std::string& empty_text() {
    static const std::string e;
    return e;
}

}  // namespace

SkeletonSystem::SkeletonSystem(Game& game) : game_(game) {}

// Pages still loaded go with the renderer, which may already be gone when the game's
// services are torn down, so they are not freed here.
SkeletonSystem::~SkeletonSystem() = default;

// --- skeleton files ---------------------------------------------------------------------

int SkeletonSystem::load(std::string_view name, std::string_view file) {
    // The name decides, not the file: a second load under a known name returns the first skeleton
    // without reading anything.
    if (const int id = find(name); id >= 0) return id;
    auto v = read_json_file(bundle_root(game_, root_), file, "skeleton file", game_.log());
    if (!v) return -1;
    // The file's own folder goes along because page images are named relative to it.
    return load_value(name, *v, parent_folder(file));
}

int SkeletonSystem::load_value(std::string_view name, const Value& v, std::string_view folder) {
    // Tested here as well, since callers can come straight to this method with a parsed value.
    if (const int id = find(name); id >= 0) return id;
    std::string error;
    std::vector<std::string> warnings;
    auto data = skeleton_from_value(v, error, warnings);
    const std::string what = "skeleton \"" + std::string(name) + "\": ";
    if (!data) {
        game_.log().once("skeleton:" + std::string(name), Log::Level::error, what + error);
        return -1;
    }
    for (const std::string& w : warnings)
        game_.log().once("skeleton:" + std::string(name) + ":" + w, Log::Level::warning, what + w);
    // A page either borrows a sprite that already exists, by name, or gets a new one made from an
    // image file. Only the second kind is marked owned, and that mark decides what unload deletes.
    for (SkelPage& page : data->pages) {
        // Pages get their sprites only in this loop, so the renderer has to be set before a
        // skeleton is loaded.
        if (!renderer_) break;
        if (!page.sprite_name.empty()) {
            page.sprite = renderer_->sprites().find(page.sprite_name);
        } else if (!page.image.empty()) {
            // With folder "chars" and image "hero.png" this gives "chars/hero.png", which is then
            // resolved under the root.
            const std::string rel = folder.empty() ? page.image : std::string(folder) + "/" + page.image;
            auto path = join_bundle_path(bundle_root(game_, root_), rel);
            SpriteImageDef def;
            // A path that cannot be joined and an image that cannot be loaded both end as -1. That
            // is logged, but the skeleton still loads and can animate.
            page.sprite = path ? renderer_->sprite_add_file(*path, def) : -1;
            page.owned = page.sprite >= 0;
            if (page.sprite < 0)
                game_.log().once("skeleton page:" + rel, Log::Level::error,
                                 what + "cannot load page image " + rel);
        }
    }
    // Ids count up and are not handed out again, so an id kept after unload does not reach a later
    // skeleton.
    const int id = next_id_++;
    auto loaded = std::make_unique<Loaded>();
    loaded->name = std::string(name);
    loaded->data = std::move(*data);
    // Log messages about animations use the data's name, so a file without one takes the name it
    // was loaded under.
    if (loaded->data.name.empty()) loaded->data.name = loaded->name;
    skeletons_[id] = std::move(loaded);
    return id;
}

int SkeletonSystem::find(std::string_view name) const {
    for (const auto& [id, s] : skeletons_)
        if (s->name == name) return id;
    return -1;
}

bool SkeletonSystem::exists(int id) const { return skeletons_.count(id) != 0; }

const SkeletonData* SkeletonSystem::data(int id) const {
    auto it = skeletons_.find(id);
    return it == skeletons_.end() ? nullptr : &it->second->data;
}

void SkeletonSystem::unload(int id) {
    auto it = skeletons_.find(id);
    if (it == skeletons_.end()) return;
    // The page list lives inside the entry, so the sprites have to be deleted before the entry is
    // erased.
    for (const SkelPage& p : it->second->data.pages)
        if (p.owned && renderer_) renderer_->sprite_delete(p.sprite);
    skeletons_.erase(it);
    // The other methods dereference a player's data without a null test, so no player may outlast
    // its skeleton.
    std::erase_if(players_, [id](const auto& kv) { return kv.second.skeleton == id; });
}

int SkeletonSystem::frame_count(int id, std::string_view animation) const {
    const SkeletonData* d = data(id);
    const int a = d ? d->animation_index(animation) : -1;
    // A fractional length rounds up, so 20.5 frames count as 21.
    return a < 0 ? 0 : static_cast<int>(std::ceil(d->animations[static_cast<std::size_t>(a)].frames));
}

double SkeletonSystem::duration(int id, std::string_view animation) const {
    const SkeletonData* d = data(id);
    const int a = d ? d->animation_index(animation) : -1;
    // Uses the unrounded length: 45 frames last 1.5 seconds.
    return a < 0 ? 0 : d->animations[static_cast<std::size_t>(a)].frames / animation_fps;
}

// --- instances --------------------------------------------------------------------------

SkeletonSystem::Player* SkeletonSystem::player(const Instance& inst) {
    auto it = players_.find(inst.id());
    return it == players_.end() ? nullptr : &it->second;
}

const SkeletonSystem::Player* SkeletonSystem::player(const Instance& inst) const {
    auto it = players_.find(inst.id());
    return it == players_.end() ? nullptr : &it->second;
}

const SkeletonData* SkeletonSystem::data_of(const Player& p) const { return data(p.skeleton); }

void SkeletonSystem::bind(const Instance& inst, int skeleton) {
    const SkeletonData* d = data(skeleton);
    // A failed bind also removes whatever skeleton the instance had before.
    if (!d || !inst.alive()) {
        unbind(inst);
        return;
    }
    Player& p = players_[inst.id()];
    // Starting from a fresh player drops the old skin, last event, second track and overrides when
    // an instance is bound again.
    p = Player{};
    p.skeleton = skeleton;
    p.tracks[0].anim = d->animations.empty() ? -1 : 0;
    // One slot per bone, in the data's bone order, lets bone_state_set use a bone index directly.
    p.overrides.assign(d->bones.size(), std::nullopt);
}

void SkeletonSystem::unbind(const Instance& inst) { players_.erase(inst.id()); }

int SkeletonSystem::skeleton_of(const Instance& inst) const {
    const Player* p = player(inst);
    return p ? p->skeleton : -1;
}

void SkeletonSystem::animation_set(const Instance& inst, std::string_view name, int track) {
    Player* p = player(inst);
    if (!p || track < 0 || track > 1) return;
    const SkeletonData* d = data_of(*p);
    const int a = d->animation_index(name);
    // An unknown name leaves the track playing what it had. The exception is an empty name on
    // track 1, where the -1 is stored and marks the track as idle.
    if (a < 0 && !(track == 1 && name.empty())) {
        game_.log().once("skeleton anim:" + d->name + ":" + std::string(name), Log::Level::error,
                         "skeleton \"" + d->name + "\" has no animation \"" + std::string(name) + "\"");
        return;
    }
    p->tracks[track] = Track{a, 0};
    // An advance that is calling event handlers compares this number afterwards. It changes even
    // if the same animation is started again, so the walk does not write its old position over the
    // new start.
    ++p->generation;
}

std::string SkeletonSystem::animation_get(const Instance& inst, int track) const {
    const Player* p = player(inst);
    if (!p || track < 0 || track > 1 || p->tracks[track].anim < 0) return {};
    return data_of(*p)->animations[static_cast<std::size_t>(p->tracks[track].anim)].name;
}

double SkeletonSystem::frame_get(const Instance& inst) const {
    const Player* p = player(inst);
    return p ? p->tracks[0].frame : 0;
}

void SkeletonSystem::frame_set(const Instance& inst, double frame) {
    Player* p = player(inst);
    if (!p || p->tracks[0].anim < 0) return;
    const SkelAnimation& a = data_of(*p)->animations[static_cast<std::size_t>(p->tracks[0].anim)];
    // Moves track 0 only, and raises no events for the frames jumped over.
    p->tracks[0].frame = wrap(frame, a.frames);
}

// Kept as a name and looked up at each draw, so an unknown skin is not reported here.
void SkeletonSystem::skin_set(const Instance& inst, std::string_view skin) {
    if (Player* p = player(inst)) p->skin = std::string(skin);
}

const std::string& SkeletonSystem::last_event(const Instance& inst) const {
    const Player* p = player(inst);
    return p ? p->last_event : empty_text();
}

SkinPair SkeletonSystem::skin_of(const SkeletonData& d, std::string_view skin) const {
    return SkinPair{d.skin(skin), d.skin("default")};
}

// Builds the pose in layers, where later ones win: setup values, track 0, track 1, then overrides.
// It overwrites the shared scratch pose, so callers must finish with one instance before posing
// another.
void SkeletonSystem::pose(const Instance& inst, const Player& p, const SkeletonData& d) {
    scratch_.reset(d);
    for (const Track& t : p.tracks)
        if (t.anim >= 0) scratch_.apply(d, d.animations[static_cast<std::size_t>(t.anim)], t.frame);
    // An override replaces all five local values of its bone. It goes in before the world pass so
    // that the world transforms take it into account.
    for (std::size_t i = 0; i < p.overrides.size() && i < scratch_.local.size(); ++i)
        if (p.overrides[i]) scratch_.local[i] = *p.overrides[i];
    scratch_.compute_world(Affine::trs(inst.x, inst.y, inst.image_angle, inst.image_xscale,
                                       inst.image_yscale),
                           d);
}

std::optional<BoneState> SkeletonSystem::bone_state(const Instance& inst, std::string_view bone) {
    const Player* p = player(inst);
    if (!p) return std::nullopt;
    const SkeletonData& d = *data_of(*p);
    const int b = d.bone_index(bone);
    if (b < 0) return std::nullopt;
    // The pose is rebuilt for each query, so the answer reflects overrides and instance changes
    // made since the last draw.
    pose(inst, *p, d);
    const BoneLocal& l = scratch_.local[static_cast<std::size_t>(b)];
    const Affine& w = scratch_.world[static_cast<std::size_t>(b)];
    BoneState s;
    s.x = l.x;
    s.y = l.y;
    s.angle = l.rotation;
    s.xscale = l.xscale;
    s.yscale = l.yscale;
    s.world_x = w.tx;
    s.world_y = w.ty;
    s.world_angle_x = w.angle_x();
    // The scale is the length of the transformed axis, so it loses its sign: a bone mirrored with
    // xscale -2 under an unscaled instance reads 2.
    s.world_scale_x = std::hypot(w.a, w.b);
    s.world_scale_y = std::hypot(w.c, w.d);
    return s;
}

bool SkeletonSystem::bone_state_map(const Instance& inst, std::string_view bone, ValueMap& out) {
    // When the bone is not found the map is left untouched.
    auto s = bone_state(inst, bone);
    if (!s) return false;
    out.set("x", s->x);
    out.set("y", s->y);
    out.set("angle", s->angle);
    out.set("xscale", s->xscale);
    out.set("yscale", s->yscale);
    out.set("worldX", s->world_x);
    out.set("worldY", s->world_y);
    out.set("worldAngleX", s->world_angle_x);
    out.set("worldScaleX", s->world_scale_x);
    out.set("worldScaleY", s->world_scale_y);
    return true;
}

void SkeletonSystem::bone_state_set(const Instance& inst, std::string_view bone, const BoneState& s) {
    Player* p = player(inst);
    if (!p) return;
    const int b = data_of(*p)->bone_index(bone);
    if (b < 0) return;
    // Only the local half of the state is used; the world fields are ignored.
    p->overrides[static_cast<std::size_t>(b)] = BoneLocal{s.x, s.y, s.angle, s.xscale, s.yscale};
}

void SkeletonSystem::bone_state_set_map(const Instance& inst, std::string_view bone, const ValueMap& in) {
    // Starting from the current state lets a map hold only some keys. The missing ones are fixed
    // at their present animated values until the override is cleared.
    auto s = bone_state(inst, bone);
    if (!s) return;
    auto read = [&](std::string_view key, double& field) {
        // A value that is not a finite number is skipped like a missing key.
        if (const Value* v = in.find(key); v && v->is_number() && std::isfinite(v->num())) field = v->num();
    };
    read("x", s->x);
    read("y", s->y);
    read("angle", s->angle);
    read("xscale", s->xscale);
    read("yscale", s->yscale);
    bone_state_set(inst, bone, *s);
}

void SkeletonSystem::bone_angle_set(const Instance& inst, std::string_view bone, double angle) {
    auto s = bone_state(inst, bone);
    if (!s || !std::isfinite(angle)) return;
    // The override covers the whole bone, so its position and scale are held at the current pose
    // along with the new angle.
    s->angle = angle;
    bone_state_set(inst, bone, *s);
}

void SkeletonSystem::draw(const Instance& inst) {
    const Player* p = player(inst);
    if (!p || !renderer_) return;
    const SkeletonData& d = *data_of(*p);
    pose(inst, *p, d);
    draw_pose(*renderer_, d, scratch_, skin_of(d, p->skin), inst.image_blend, inst.image_alpha);
}

Bounds SkeletonSystem::bounds(const Instance& inst) {
    const Player* p = player(inst);
    // An instance without a skeleton gives bounds still marked empty. No renderer is required
    // here, unlike for drawing.
    if (!p) return {};
    const SkeletonData& d = *data_of(*p);
    pose(inst, *p, d);
    return pose_bounds(d, scratch_, skin_of(d, p->skin));
}

void SkeletonSystem::draw_frame(int skeleton, std::string_view animation, std::string_view skin,
                                double frame, const SkeletonDrawDef& at) {
    const SkeletonData* d = data(skeleton);
    if (!d || !renderer_) return;
    // No player is involved, so neither track 1 nor any bone override plays a part.
    scratch_.reset(*d);
    const int a = d->animation_index(animation);
    if (a >= 0) {
        const SkelAnimation& anim = d->animations[static_cast<std::size_t>(a)];
        scratch_.apply(*d, anim, wrap(frame, anim.frames));
    } else if (!animation.empty()) {
        game_.log().once("skeleton anim:" + d->name + ":" + std::string(animation), Log::Level::error,
                         "skeleton \"" + d->name + "\" has no animation \"" + std::string(animation) + "\"");
    }
    scratch_.compute_world(Affine::trs(at.x, at.y, at.angle, at.xscale, at.yscale), *d);
    draw_pose(*renderer_, *d, scratch_, skin_of(*d, skin), at.colour, at.alpha);
}

// --- playback ---------------------------------------------------------------------------

void SkeletonSystem::advance(InstanceId id, double delta) {
    // Raises one event and returns whether the walk may go on. The name is stored first, so a
    // handler that asks for last_event already gets it. The player must exist on entry, which
    // holds because a false result ends the walk.
    auto fire = [&](const std::string& name, unsigned gen) {
        Player* p = &players_.at(id);
        p->last_event = name;
        if (Instance* inst = game_.find(id)) inst->on_animation_event(name);
        // The handler may have destroyed the instance, unbound it or set a new animation.
        auto it = players_.find(id);
        return game_.find(id) && it != players_.end() && it->second.generation == gen;
    };
    // Track 0 goes first, and its handlers may remove the player, so the player is looked up again
    // for each track.
    for (int t = 0; t < 2; ++t) {
        auto it = players_.find(id);
        if (it == players_.end()) return;
        Player& p = it->second;
        if (p.tracks[t].anim < 0) continue;
        // A changed generation ends the whole step, not just this track, so track 1 may stay where
        // it is for one frame.
        const unsigned gen = p.generation;
        const SkelAnimation& a = data_of(p)->animations[static_cast<std::size_t>(p.tracks[t].anim)];
        double from = p.tracks[t].frame;
        double to = from + delta;
        if (delta < 0) {  // played backwards: no events, wrap at the start
            // The new frame is stored before the end event, so its handler sees the wrapped
            // position.
            p.tracks[t].frame = wrap(to, a.frames);
            if (to < 0 && t == 0)
                if (Instance* inst = game_.find(id)) inst->on_animation_end();
            continue;
        }
        // Each pass covers one stretch up to the end. With 20 frames, going from 18 to 23 raises
        // the events in 18 to 20, stores frame 3, raises the end, then raises the events in 0 to
        // 3.
        for (int wraps = 0; wraps <= max_wraps_per_frame; ++wraps) {
            // Each stretch includes its start and excludes its stop, so an event exactly on the
            // stopping frame fires in the next step, and not twice.
            const double stop = std::min(to, a.frames);
            for (const SkelEvent& e : a.events)
                if (e.frame >= from && e.frame < stop && !fire(e.name, gen)) return;
            if (to < a.frames) {
                players_.at(id).tracks[t].frame = to;
                break;
            }
            to -= a.frames;
            from = 0;
            // Stored with the full wrap before the end handler runs. If the wrap limit then ends
            // the loop, the position is still right and only the skipped stretches lose their
            // events.
            players_.at(id).tracks[t].frame = wrap(to, a.frames);
            if (t == 0) {
                if (Instance* inst = game_.find(id)) inst->on_animation_end();
                auto again = players_.find(id);
                if (!game_.find(id) || again == players_.end() || again->second.generation != gen) return;
            }
        }
    }
}

void SkeletonSystem::animate(Game& game) {
    // At a room speed of 60 this is 0.5 animation frames per game frame for an image_speed of 1.
    const double rate = animation_fps / game.room_speed();
    animating_.clear();
    // Handlers may bind and unbind while the step runs, which would upset a walk over the map
    // itself, so the ids are copied and looked up again one by one.
    for (auto& [id, p] : players_) animating_.push_back(id);
    for (InstanceId id : animating_) {
        Instance* inst = game.find(id);
        auto it = players_.find(id);
        if (it == players_.end()) continue;
        // Players of instances that no longer exist are dropped here.
        if (!inst) {
            players_.erase(it);
            continue;
        }
        // Cleared before the speed is tested, so a skeleton standing still loses its overrides
        // too.
        for (auto& o : it->second.overrides) o.reset();
        const double delta = inst->image_speed * rate;
        if (delta != 0 && std::isfinite(delta)) advance(id, delta);
    }
}

}  // namespace rt
