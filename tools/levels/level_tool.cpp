// level_tool: checks level files with the game's own reader in strict mode, and writes level
// files from road recipes.
//   level_tool check FILE...         every problem as "file: kind[index]: what"; exit 1 on any
//   level_tool write RECIPE OUT      builds the level, checks it and writes it
#include "road_recipe.h"

#include "track/level_entries.h"
#include "track/level_pattern.h"

#include "runtime/data/json.h"
#include "runtime/data/safe_file.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Problems of one level text, printed; the number found.
int check_text(const std::string& name, const std::string& text) {
    pattern_decode d = patterns_decode_text(text);
    if (!d.error.empty()) {
        std::printf("%s: %s\n", name.c_str(), d.error.c_str());
        return 1;
    }
    const auto problems = check_level(d.map);
    for (const level_problem& p : problems) std::printf("%s\n", p.describe(name).c_str());
    return static_cast<int>(problems.size());
}

int usage() {
    std::fprintf(stderr, "usage: level_tool check FILE...\n       level_tool write RECIPE OUT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string verb = argv[1];
    if (verb == "check") {
        int bad = 0;
        for (int i = 2; i < argc; ++i) {
            std::string why;  // the game's own bound on a level file's size holds here too
            const std::optional<std::string> text = rt::read_file(argv[i], rt::max_data_file_bytes, &why);
            if (!text) {
                std::printf("%s: cannot be read (%s)\n", argv[i], why.c_str());
                ++bad;
                continue;
            }
            bad += check_text(argv[i], *text);
        }
        return bad ? 1 : 0;
    }
    if (verb == "write" && argc == 4) {
        const std::optional<std::string> text = rt::read_file(argv[2]);
        if (!text) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[2]);
            return 1;
        }
        rt::JsonResult recipe = rt::json_read(*text);
        if (!recipe || !recipe.value->is_map()) {
            std::fprintf(stderr, "%s: not a JSON object %s\n", argv[2], recipe.error.c_str());
            return 1;
        }
        recipe_result r = build_level_from_recipe(*recipe.value);
        if (!r.error.empty()) {
            std::fprintf(stderr, "%s: %s\n", argv[2], r.error.c_str());
            return 1;
        }
        const std::string out = write_level_text(r.level);
        if (check_text(argv[3], out) != 0) return 1;  // nothing written
        std::ofstream f(argv[3], std::ios::binary | std::ios::trunc);
        if (!(f << out) || !f.flush()) {
            std::fprintf(stderr, "%s: cannot be written\n", argv[3]);
            return 1;
        }
        return 0;
    }
    return usage();
}
