// The game's animation curves (bundle/curves/*.json), one library per game.
#pragma once

namespace rt {
class Game;
class CurveLibrary;
}  // namespace rt

// The library, attached and filled from the bundle on first use.
rt::CurveLibrary& curves_of(rt::Game& game);
