// Skeletal animation: skeleton files loaded from the bundle at run time, players bound to
// instances, advanced once per frame after sprite animation.
//
// Playback: an instance's skeleton advances image_speed x 30 / frame rate animation frames per
// game frame, so speed 1 plays in real time at any frame rate. Track 0 carries the instance's
// animation and raises its animation-end event each time it wraps; track 1 plays over it
// (its keyed bones and slots win). Named events of both tracks reach the instance's
// on_animation_event as playback passes their frame. Every call accepts an instance without a
// skeleton, an unknown skeleton number or animation name, and then does nothing.
#pragma once

#include "runtime/anim/skeleton_data.h"
#include "runtime/anim/skeleton_pose.h"
#include "runtime/data/value.h"
#include "runtime/kernel/instance.h"
#include "runtime/kernel/system.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Game;
class Renderer;

// One bone's state: its local pose values, and its world position, direction and scale in
// room coordinates (through the instance transform).
struct BoneState {
    double x = 0, y = 0, angle = 0, xscale = 1, yscale = 1;
    double world_x = 0, world_y = 0, world_angle_x = 0, world_scale_x = 1, world_scale_y = 1;
};

// Where and how a skeleton is drawn.
struct SkeletonDrawDef {
    double x = 0, y = 0, xscale = 1, yscale = 1, angle = 0;
    int colour = 0xFFFFFF;
    double alpha = 1;
};

class SkeletonSystem : public System {
public:
    explicit SkeletonSystem(Game& game);
    ~SkeletonSystem() override;

    // Data files are read under this folder; by default the bundle of the Files service.
    void set_root(std::string root) { root_ = std::move(root); }
    // Pages are sprites of this renderer; without one skeletons animate but draw nothing.
    void set_renderer(Renderer* renderer) { renderer_ = renderer; }

    // --- skeleton files ---------------------------------------------------------------
    // Loads a skeleton file under the root and names it `name` (the same name again returns
    // the loaded one). -1, logged once, when the file is missing or unusable.
    int load(std::string_view name, std::string_view file);
    int load_value(std::string_view name, const Value& v, std::string_view folder = {});
    int find(std::string_view name) const;
    bool exists(int id) const;
    const SkeletonData* data(int id) const;
    // Frees a skeleton and the pages loaded for it; instances playing it stop.
    void unload(int id);

    int frame_count(int id, std::string_view animation) const;  // 0 when unknown
    double duration(int id, std::string_view animation) const;  // seconds

    // --- instances ------------------------------------------------------------------------
    // Binds a skeleton to an instance, starting its first animation (or none) at frame 0.
    void bind(const Instance& inst, int skeleton);
    void unbind(const Instance& inst);
    int skeleton_of(const Instance& inst) const;  // -1 when none

    // Starts an animation at frame 0 on a track (0 or 1). An empty name clears track 1.
    void animation_set(const Instance& inst, std::string_view name, int track = 0);
    std::string animation_get(const Instance& inst, int track = 0) const;
    double frame_get(const Instance& inst) const;
    void frame_set(const Instance& inst, double frame);  // wraps into the animation
    void skin_set(const Instance& inst, std::string_view skin);
    const std::string& last_event(const Instance& inst) const;

    std::optional<BoneState> bone_state(const Instance& inst, std::string_view bone);
    // The map form: "x", "y", "angle", "xscale", "yscale", "worldX", "worldY", "worldAngleX",
    // "worldScaleX", "worldScaleY". False when there is no such bone.
    bool bone_state_map(const Instance& inst, std::string_view bone, ValueMap& out);
    // Overrides a bone's local values until the skeleton next advances (the next frame's
    // animation step), so code that sets a bone every draw keeps it there.
    void bone_state_set(const Instance& inst, std::string_view bone, const BoneState& state);
    void bone_state_set_map(const Instance& inst, std::string_view bone, const ValueMap& in);
    void bone_angle_set(const Instance& inst, std::string_view bone, double angle);

    // Draws the instance's skeleton with its transform, tint and alpha.
    void draw(const Instance& inst);
    Bounds bounds(const Instance& inst);
    // A skeleton posed at an animation, skin and frame, with no instance.
    void draw_frame(int skeleton, std::string_view animation, std::string_view skin, double frame,
                    const SkeletonDrawDef& at);

    void animate(Game&) override;

private:
    struct Track {
        int anim = -1;
        double frame = 0;
    };
    struct Player {
        int skeleton = -1;
        Track tracks[2];
        std::string skin = "default";
        std::string last_event;
        std::vector<std::optional<BoneLocal>> overrides;
        unsigned generation = 0;  // bumps when an animation is set, so event walks stop
    };
    struct Loaded {
        std::string name;
        SkeletonData data;
    };

    Player* player(const Instance& inst);
    const Player* player(const Instance& inst) const;
    const SkeletonData* data_of(const Player& p) const;
    SkinPair skin_of(const SkeletonData& d, std::string_view skin) const;
    void pose(const Instance& inst, const Player& p, const SkeletonData& d);
    void advance(InstanceId id, double delta);

    Game& game_;
    Renderer* renderer_ = nullptr;
    std::string root_;  // empty: the bundle
    std::map<int, std::unique_ptr<Loaded>> skeletons_;
    int next_id_ = 0;
    std::map<InstanceId, Player> players_;
    std::vector<InstanceId> animating_;  // the frame's players; events may add or remove some
    SkeletonPose scratch_;
};

}  // namespace rt
