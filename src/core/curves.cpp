/*
 * Builds the curve library on the first call and returns the same one afterwards. It is attached
 * before the files are looked for, so without a files service it stays empty.
 */
#include "core/curves.h"

#include "runtime/anim/curve.h"
#include "runtime/data/files.h"
#include "runtime/kernel/game.h"

#include <algorithm>
#include <filesystem>
#include <vector>

rt::CurveLibrary& curves_of(rt::Game& game) {
    if (rt::CurveLibrary* lib = game.service<rt::CurveLibrary>()) return *lib;
    rt::CurveLibrary& lib = game.attach(std::make_unique<rt::CurveLibrary>(game.log()));
    const rt::Files* files = game.service<rt::Files>();
    if (!files) return lib;
    const std::filesystem::path root = files->paths().bundle;
    lib.set_root(root.string());
    // With an error code, a missing curves folder gives no names instead of an exception.
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(root / "curves", ec))
        if (e.is_regular_file() && e.path().extension() == ".json") names.push_back("curves/" + e.path().filename().string());
    // Directory order is unspecified, so it cannot be relied on.
    std::sort(names.begin(), names.end());  // curve numbers follow the load order
    for (const std::string& n : names) lib.load_file(n);
    return lib;
}
