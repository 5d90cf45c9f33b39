// One screen of captions, a column per language (English, Russian, Arabic, Persian), each made
// by the caption component with the style its screen gives it, drawn headless and saved.
#include "app/app.h"
#include "core/game_globals.h"
#include "app/game_setup.h"
#include "core/surfaces_controller.h"
#include "core/text_drawer.h"
#include "localisation/game_texts.h"
#include "localisation/language.h"
#include "runtime/gfx/graphics.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Red is the low byte and blue the high one, so this is 0x481B18.
constexpr int navy = 24 + 27 * 256 + 72 * 65536;

struct row {
    const char* key;
    // make() uses the first size unless the drawer turns out to use the system text renderer,
    // which takes the second: 56 against 40 for "start_btn".
    double symbol_height, system_symbol_height;
    double outline, max_width, fit_width;
    // Added to y after the row is made, so it sets where the next row goes. The last row can have
    // 0 because nothing follows it.
    double height;  // of the row on the sheet
    bool underline = false;
    // Put in place of the first '_' of the text; null leaves the text as it is.
    const char* number = nullptr;
};

// The captions as their screens style them (text sizes for the bitmap fonts and for the
// system text renderer), a little smaller where the screen would scale its button down.
const row rows[] = {
    {"start_btn", 56, 40, 7, 800, 200, 64},
    {"again_restart", 46, 36, 7, 300, 210, 54},
    {"garage", 38, 32, 7, 800, 150, 46},
    {"menu", 38, 32, 7, 300, 150, 46},
    {"additional_time", 36, 34, 5, 350, 290, 46},
    {"add_seconds", 30, 28, 5, 350, 200, 42, false, "10"},
    {"repair_CAPS", 30, 28, 5, 350, 200, 42},
    {"skip_CAPS", 24, 24, 5, 290, 290, 40, true},
    {"pressToContinue", 28, 28, 5, 900, 290, 42},
    {"exit_game_warning", 26, 28, 5, 900, 290, 42},
    {"sound", 25, 29, 6, 300, 110, 40},
    {"lang", 25, 29, 6, 300, 110, 46},
    {"story_drones_1", 19, 21, 4, 280, -1, 0},
};

class caption_sheet : public rt::Instance {
    RT_OBJECT(caption_sheet, rt::Instance)
public:
    void on_create() override {
        rt::Game& G = game();
        // The same 1280 by 720 that the fixed coordinates in on_gui_draw are written for.
        if (rt::Graphics* g = G.service<rt::Graphics>()) g->set_gui_size(1280, 720);
        game_globals& glob = globals_of(G);
        glob.locals_list_support = selectable_languages();
        glob.support_draw_text = bitmap_font_languages();
        const char* langs[] = {"en", "ru", "ar", "fa"};
        for (int c = 0; c < 4; ++c) {
            glob.local = langs[c];
            // Centres of four 320-wide columns: 160, 480, 800 and 1120.
            const double cx = 160 + 320 * c;
            make(get_text(G, "langs_name", langs[c]), cx, 34, 40, 44, 6, 300, 280, false, 0xFFFFFF);
            // Rows go down from here by their own heights: 104, then 168, then 222, and the last
            // at 654, still inside the panel that ends at 712.
            double y = 104;
            for (const row& r : rows) {
                std::string text = get_text(G, r.key, langs[c]);
                // Only the first '_' is replaced, so "+_" becomes "+10". A text without one is
                // drawn unchanged.
                if (r.number)
                    if (const auto u = text.find('_'); u != std::string::npos) text.replace(u, 1, r.number);
                make(text, cx, y, r.symbol_height, r.system_symbol_height, r.outline, r.max_width, r.fit_width,
                     r.underline, 0xFFFFFF);
                y += r.height;
            }
        }
    }

    void on_gui_draw() override {
        rt::Graphics* g = game().service<rt::Graphics>();
        if (!g) return;
        rt::Renderer& r = g->renderer();
        r.draw_rectangle(0, 0, 1280, 720, 0x5A3A2A, 1, false);
        for (int c = 0; c < 4; ++c) {
            // Each panel is inset by 8 on both sides, so column 1 covers 328 to 632 and neighbours
            // are 16 apart. The darker band drawn over its top holds the language name at y 34.
            r.draw_rectangle(320 * c + 8, 8, 320 * c + 312, 712, 0x8A6A4E, 1, false);
            r.draw_rectangle(320 * c + 8, 8, 320 * c + 312, 62, 0x6A4A36, 1, false);
        }
        // Drawn last, so the captions lie over the panels.
        for (text_drawer* t : captions_) t->draw_generated_text();
    }

private:
    void make(const std::string& text, double x, double y, double sh, double system_sh, double outline,
              double max_width, double fit_width, bool underline, int colour) {
        text_drawer* t = game().create<text_drawer>(x, y, depth - 1);
        t->static_text = text;
        // on_gui_draw draws the captions itself after the panels, so the drawer's own drawing is
        // turned off.
        t->visible = false;
        t->color_outline = navy;
        t->color_text = colour;
        t->symbol_height = sh;
        t->outline_width = outline;
        t->max_width = max_width;
        t->max_width_value = fit_width;
        t->is_underscore = underline ? 1 : 0;
        // The flag is read from the created drawer, not set here, and the size has to be settled
        // before init_text.
        if (t->is_text_render == 1) t->symbol_height = system_sh;
        // Comes after every style field is set, so that the text is prepared from the final
        // values.
        t->init_text();
        captions_.push_back(t);
    }
    // Plain pointers to instances the game created. They are used unchecked in each draw, so the
    // drawers must live as long as the sheet draws.
    std::vector<text_drawer*> captions_;
};

}  // namespace

int main(int argc, char** argv) {
    return app::run_picture_room(argc, argv,
                                 {.usage_name = "caption_sheet", .bundle_dir = GAME_BUNDLE_DIR, .frames = 3,
                                  .room_number = 50, .room_name = "rm_caption_sheet",
                                  .creation = [](rt::Game& g) {
                                      // Made first, so it already exists when the sheet's
                                      // on_create builds its captions.
                                      g.create<surfaces_controller>()->persistent = true;
                                      g.create<caption_sheet>(0, 0, 0);
                                  },
                                  .setup = [](rt::Game& game) { register_game(game); }});
}
