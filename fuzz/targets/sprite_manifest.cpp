// The sprite manifest, read from a folder as the game does, with the shipped masks.bin.
#include "fuzz_support.h"
#include "runtime/gfx/sprites.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once per process: later inputs reuse the folder and replace only manifest.json.
    static const std::filesystem::path dir = [] {
        const auto d = fuzz::scratch() / "sprites";
        std::filesystem::create_directories(d);
        // slurp gives an empty string when the file cannot be opened, so without a built bundle
        // masks.bin is written empty and the run goes on.
        fuzz::spit(d / "masks.bin", fuzz::slurp(std::string(GAME_SOURCE_DIR) + "/build/bundle/sprites/masks.bin"));
        return d;
    }();
    fuzz::spit(dir / "manifest.json", fuzz::text(data, size));
    rt::Sprites s(&fuzz::quiet_log());
    (void)s.load_manifest(dir.string());
    for (int i = 0; i < s.count(); ++i) {
        const rt::Sprite* sp = s.get(i);
        // An index below count may still have no sprite.
        if (!sp) continue;
        for (int f = 0; f < s.frame_count(i); ++f) (void)s.texture_rect(i, f);
    }
    (void)s.find("spr_not_in_the_manifest");
    return 0;
}
