// The font manifest, read from a folder beside small page images.
#include "fuzz_support.h"
#include "runtime/gfx/fonts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path dir = [] {
        const auto d = fuzz::scratch() / "fonts";
        std::filesystem::create_directories(d);
        // The shipped font pages, when a build has made them; the manifest names them.
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(std::string(GAME_SOURCE_DIR) + "/build/bundle/fonts", ec))
            if (e.path().extension() == ".png") std::filesystem::copy_file(e.path(), d / e.path().filename(), ec);
        return d;
    }();
    fuzz::spit(dir / "manifest.json", fuzz::text(data, size));
    rt::Fonts fonts(&fuzz::quiet_log());
    (void)fonts.load_dir(dir.string());
    for (int i = 0; i < fonts.count(); ++i) (void)fonts.measure(i, "Coins 123");
    return 0;
}
