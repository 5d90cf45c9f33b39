/*
 * Keeps at most one world, sweeps it at both ends of a frame and advances it by one frame's time
 * in between, such as 1/30 second at a room speed of 30; without a world these calls do nothing.
 */
#include "runtime/physics/physics.h"

#include "runtime/kernel/game.h"

namespace rt {

PhysicsWorld& Physics::create_world(Game& game, const WorldDef& def) {
    if (world_) game.log().info("physics: a new world replaces the room's old one");
    // The old world goes before the new one is built, so references to it end here.
    world_.reset();
    world_ = std::make_unique<PhysicsWorld>(game, def);
    return *world_;
}

void Physics::frame_start(Game&) {
    if (world_) world_->sweep();
}

void Physics::physics_step(Game& game) {
    if (world_) world_->advance(1.0 / game.room_speed());
}

void Physics::frame_end(Game&) {
    if (world_) world_->sweep();
}

PhysicsWorld& physics_world_create(Game& game, const WorldDef& def) {
    Physics* p = game.service<Physics>();
    if (!p) p = &game.attach(std::make_unique<Physics>());
    return p->create_world(game, def);
}

PhysicsWorld* physics_world(const Game& game) {
    Physics* p = game.service<Physics>();
    return p ? p->world() : nullptr;
}

}  // namespace rt
