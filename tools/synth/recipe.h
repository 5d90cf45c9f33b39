// Sound recipes and music scores (JSON) -> a Mix for the synthesiser.
//
// Recipe: {"length": s, "peak": 0..1, "echo": {...}, "layers": [LAYER...]}
// Score:  {"tempo": bpm, "bars": n, "beats_per_bar": 4, "loop": true, "channels": 2,
//          "instruments": {"name": {"layers": [LAYER...], "legato": 0.9}},
//          "tracks": [{"instrument": "name", "gain": g, "pan": p, "bar": first bar,
//                      "notes": "C4:1 E4:0.5 r:0.5 [C4+E4+G4:2]*2 | ..."}]}
// In an instrument's layers "ratio" scales the note's frequency (default 1) and "to_ratio"
// gives the sweep's end relative to it; a layer with "freq" keeps its own pitch (drums).
#pragma once

#include "synth.h"

#include <string>

namespace synth {

bool read_recipe(const std::string& json_text, Mix& out, std::string& error);

// Note name ("A4", "C#3", "Bb2") -> Hz; 0 when it is not a note.
double note_freq(const std::string& name);

}  // namespace synth
