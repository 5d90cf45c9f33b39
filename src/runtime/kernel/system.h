// System: a service that takes part in the frame loop (input, physics, drawing, sound).
#pragma once

namespace rt {

class Game;

class System {
public:
    virtual ~System() = default;
    // Before the asynchronous replies and the begin step: poll devices, answer services.
    virtual void frame_start(Game&) {}
    // After the timers: key press and release events.
    virtual void key_events(Game&) {}
    // After the step events: the physics world's update and its collision events.
    virtual void physics_step(Game&) {}
    // After sprite animation: skeletons, particles.
    virtual void animate(Game&) {}
    // Around the draw events: the world into the application surface, then the GUI layer.
    virtual void begin_world_draw(Game&) {}
    virtual void end_world_draw(Game&) {}
    virtual void begin_gui_draw(Game&) {}
    virtual void end_gui_draw(Game&) {}
    // After the draw phases, before a room change.
    virtual void frame_end(Game&) {}
    // Room end: after the instances' room-end events, before the old room's instances go.
    virtual void room_end(Game&) {}
    // Room start: before the new room's creation code runs.
    virtual void room_begin(Game&) {}
};

}  // namespace rt
