// The physics system: owns the current room's world and runs it in the frame loop (after the
// step events, before animation). A room's creation code makes the world; room end ends it.
#pragma once

#include "runtime/kernel/system.h"
#include "runtime/physics/world.h"

#include <memory>

namespace rt {

class Physics : public System {
public:
    PhysicsWorld* world() const { return world_.get(); }
    PhysicsWorld& create_world(Game& game, const WorldDef& def);
    void destroy_world() { world_.reset(); }

    void frame_start(Game&) override;
    void physics_step(Game& game) override;
    void frame_end(Game&) override;
    void room_end(Game&) override { destroy_world(); }

private:
    std::unique_ptr<PhysicsWorld> world_;
};

// Makes this room's world, replacing any other; attaches the physics system when missing.
PhysicsWorld& physics_world_create(Game& game, const WorldDef& def = {});
// The current room's world, or null when the room has none.
PhysicsWorld* physics_world(const Game& game);

}  // namespace rt
