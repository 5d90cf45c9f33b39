// The debug view of physics: an instance's fixture outlines drawn as lines.
#pragma once

namespace rt {

class Instance;
class PhysicsWorld;
class Renderer;

// Draws `inst`'s fixtures in room pixels: polygons and chains as outlines, circles as an
// outline with a radius line that shows the body's turn.
void physics_debug_draw(Renderer& r, const PhysicsWorld& world, const Instance& inst,
                        int colour = 0xFFFFFF);

}  // namespace rt
