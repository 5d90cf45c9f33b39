// synth: renders a sound recipe or a music score (JSON) to Ogg Vorbis.
//   synth RECIPE.json OUT.ogg
#include "ogg.h"
#include "recipe.h"
#include "synth.h"

#include "common/tool_files.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: synth RECIPE.json OUT.ogg\n";
        return 1;
    }
    const std::optional<std::string> text = tool_files::read(argv[1]);
    if (!text) {
        std::cerr << "synth: " << argv[1] << ": cannot open\n";
        return 1;
    }
    synth::Mix mix;
    std::string error;
    if (!synth::read_recipe(*text, mix, error)) {
        std::cerr << "synth: " << argv[1] << ": " << error << "\n";
        return 1;
    }
    const auto samples = synth::render(mix);
    // Music carries more detail than a short effect, but is also much longer: a lower quality
    // keeps the bundle small without audible loss.
    const float quality = mix.channels == 2 ? 0.3f : 0.5f;
    if (!synth::write_ogg(argv[2], samples, mix.channels, synth::kRate, quality, error)) {
        std::cerr << "synth: " << error << "\n";
        return 1;
    }
    return 0;
}
