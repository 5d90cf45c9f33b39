// The race's art as the race places it: captions centred on a button's origin find a clear
// band there, the HUD's dials fit their housings, the progress line's pieces stretch to its
// length in pixels.
#include "race_fixture.h"

#include "runtime/gfx/sprites.h"

#include <gtest/gtest.h>

using namespace race_test;

namespace {

// White pixels of a sprite frame inside a rectangle given from its origin.
int white_pixels(rt::Sprites& sprites, const char* name, int frame, int left, int top, int right, int bottom) {
    const int id = sprites.find(name);
    const rt::Sprite* s = sprites.get(id);
    const rt::SpriteFrame* f = sprites.frame(id, frame);
    if (!s || !f) {
        ADD_FAILURE() << name;
        return -1;
    }
    EXPECT_EQ(sprites.load_page_image(f->page), "");
    const rt::Image& page = sprites.page(f->page).image;
    int n = 0;
    for (int y = 0; y < f->h; ++y)
        for (int x = 0; x < f->w; ++x) {
            const double fx = f->xoff + x - s->xorigin, fy = f->yoff + y - s->yorigin;
            if (fx < left || fx > right || fy < top || fy > bottom) continue;
            const std::uint8_t* p = page.at(f->x + x, f->y + y);
            n += p[0] > 240 && p[1] > 240 && p[2] > 240 && p[3] > 200;
        }
    return n;
}

TEST(RaceArtLayout, PauseButtonsKeepTheirIconsOutOfTheCaptionBand) {
    RaceGame rg(false);
    rt::Sprites& sprites = rg.renderer->sprites();
    struct Button {
        const char* sprite;
        int frame, caption_half_width;  // the caption's width cap, halved
    };
    for (const Button& b : {Button{"spr_start_button", 0, 105}, Button{"spr_pause_sides_buttons", 0, 75},
                            Button{"spr_pause_sides_buttons", 1, 75}}) {
        SCOPED_TRACE(std::string(b.sprite) + " " + std::to_string(b.frame));
        // The caption's glyphs (50 to 70 px with their outline) centred on the origin.
        EXPECT_EQ(white_pixels(sprites, b.sprite, b.frame, -b.caption_half_width, -34, b.caption_half_width, 34), 0);
        EXPECT_GT(white_pixels(sprites, b.sprite, b.frame, -100, -140, 100, -35), 200);  // the icon, above
    }
}

TEST(RaceArtLayout, HudDialsFitTheirHousingsAndTheProgressLineStretchesByPixels) {
    RaceGame rg(false);
    rt::Sprites& sprites = rg.renderer->sprites();
    const rt::Sprite* housing = sprites.get(sprites.find("spr_panel_empty"));
    ASSERT_NE(housing, nullptr);
    for (const char* dial : {"spr_nitro_level", "spr_nitro_indicator", "spr_electrogun_slots"}) {
        const rt::Sprite* d = sprites.get(sprites.find(dial));
        ASSERT_NE(d, nullptr) << dial;
        EXPECT_LT(housing->bbox_left - housing->xorigin, d->bbox_left - d->xorigin) << dial;
        EXPECT_GT(housing->bbox_right - housing->xorigin, d->bbox_right - d->xorigin) << dial;
        EXPECT_LT(housing->bbox_top - housing->yorigin, d->bbox_top - d->yorigin) << dial;
        EXPECT_GT(housing->bbox_bottom - housing->yorigin, d->bbox_bottom - d->yorigin) << dial;
    }
    for (const char* piece : {"spr_progress_line_bg", "spr_progress_line_main"}) {
        const rt::Sprite* p = sprites.get(sprites.find(piece));
        ASSERT_NE(p, nullptr) << piece;
        EXPECT_EQ(p->width, 1) << piece;
    }
}

}  // namespace
