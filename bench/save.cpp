// The cost of one save of a full save map: the crash-safe write (three fsyncs, a backup
// copy) against a plain overwrite of the same bytes, measured in the same run.
#include "runtime/data/map_file.h"
#include "runtime/data/safe_file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Times two ways of putting one save map on disk, 200 runs each. The map is built once, and each
// run changes its money entry before the write, so no two runs of a series store the same content.
// time_runs hands back its times sorted, and pct relies on that to read the median and the 99th
// percentile straight from an index.
rt::Value full_save() {
    rt::ValueMap m;
    for (int i = 0; i < 40; ++i) m.set("key_number_" + std::to_string(i), i * 1.5);
    for (const char* part : {"body", "wheels", "engine", "nitro", "gun"})
        m.set(part, rt::ValueMap{{"level", 3}, {"intermediate", 1}, {"number", 2}});
    for (const char* list : {"menu_levels_stars", "max_distance_track", "level_reply_rate"})
        m.set(list, rt::ValueList(60, rt::Value(0.75)));
    m.set("local", "en");
    return rt::Value(m);
}

template <class F>
std::vector<double> time_runs(int n, F&& f) {
    std::vector<double> ms;
    for (int i = 0; i < n; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f(i);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms;
}

double pct(const std::vector<double>& v, double p) { return v[static_cast<std::size_t>(p * (v.size() - 1))]; }

}  // namespace

int main() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "bench_save";
    fs::create_directories(dir);
    rt::Value save = full_save();
    const int n = 200;

    const auto plain = time_runs(n, [&](int i) {
        save["money"] = i;
        const std::string bytes = rt::map_file_encode(save);
        // The stream is local to the lambda, so closing it, which flushes the buffered bytes,
        // falls inside the timed call.
        std::ofstream f(dir / "plain.data", std::ios::binary | std::ios::trunc);
        f << bytes;
    });
    const auto safe = time_runs(n, [&](int i) {
        save["money"] = i;
        rt::write_map_file(dir / "game.data", save);
    });
    std::printf("save map: %zu bytes\n", rt::map_file_encode(save).size());
    std::printf("plain overwrite   median %.3f ms  p99 %.3f ms\n", pct(plain, 0.5), pct(plain, 0.99));
    std::printf("crash-safe write  median %.3f ms  p99 %.3f ms\n", pct(safe, 0.5), pct(safe, 0.99));
    std::printf("ratio safe/plain  median %.1f  p99 %.1f\n", pct(safe, 0.5) / pct(plain, 0.5),
                pct(safe, 0.99) / pct(plain, 0.99));
    fs::remove_all(dir);
}
