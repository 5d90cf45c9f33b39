// Loads of outside files with many keys: a save map and a level of 20,000 and of 200,000
// keys, each read the way the game reads it. The ratio of their load times shows how a load
// grows with its size: near 10 is linear, near 100 quadratic.
#include "core/save_map.h"
#include "track/level_pattern.h"

#include "runtime/data/files.h"
#include "runtime/data/safe_file.h"
#include "runtime/kernel/log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A save holding `keys` keys the game does not know besides its own.
rt::Value big_save(int keys) {
    rt::ValueMap m;
    for (int i = 0; i < keys; ++i) m.set("k" + std::to_string(i), i);
    m.set("money", 100);
    return rt::Value(std::move(m));
}

// A level that races, with `keys` unused keys before its entries.
std::string big_level(int keys) {
    std::string text = "{";
    for (int i = 0; i < keys; ++i) text += "\"k" + std::to_string(i) + "\":0,";
    return text + R"("finish":[[9000,400,50]],"roads":[[0,[[0,500],[640,500]],1,10]]})";
}

template <class F>
double best_ms(int rounds, F&& f) {
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

}  // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / "bench_big_loads";
    fs::remove_all(dir);
    fs::create_directories(dir / "levels");
    rt::Log log;
    log.set_sink(nullptr);
    rt::Files files(rt::Paths{dir, dir}, log);
    const std::vector<std::string> locals = {"en"};
    save_defaults_env env;
    env.device_language = "en";
    env.locals = &locals;

    double save_ms[2] = {}, level_ms[2] = {};
    const int sizes[2] = {20000, 200000};
    for (int k = 0; k < 2; ++k) {
        const int n = sizes[k];
        const std::string save_name = "game_" + std::to_string(n) + ".data";
        rt::write_map_file(dir / save_name, big_save(n));
        save_ms[k] = best_ms(3, [&] {
            rt::MapLoad l = rt::read_map_file(dir / save_name, log);
            apply_save_defaults(l.value, env);
            if (l.value.size() < static_cast<std::size_t>(n)) std::printf("the save lost keys\n");
        });
        std::ofstream(dir / "levels" / ("lvl_" + std::to_string(k + 1) + "_for_KV.txt"), std::ios::binary) << big_level(n);
        level_ms[k] = best_ms(3, [&] {
            if (patterns_load_map(files, log, k + 1).size() < static_cast<std::size_t>(n))
                std::printf("the level was refused\n");
        });
        std::printf("%6d keys: save %8.1f ms, level %8.1f ms (%ju bytes)\n", n, save_ms[k], level_ms[k],
                    static_cast<std::uintmax_t>(fs::file_size(dir / "levels" / ("lvl_" + std::to_string(k + 1) + "_for_KV.txt"))));
    }
    std::printf("200000 / 20000 keys: save %.1f x, level %.1f x (10 is linear, 100 quadratic)\n",
                save_ms[1] / save_ms[0], level_ms[1] / level_ms[0]);
    fs::remove_all(dir);
    return 0;
}
