#include "caption_fixture.h"

#include "core/surface_rectangle_packing.h"
#include "core/surfaces_controller.h"
#include "core/mediation.h"
#include "runtime/gfx/image.h"
#include "support/gl_game.h"

#include <gtest/gtest.h>

namespace {

using caption_test::CaptionGame;

// A slot owner that counts its redraws, standing in for a caption.
class fake_caption : public rt::Instance, public surface_owner {
    RT_OBJECT(fake_caption, rt::Instance)
public:
    slot_ref slot;
    int redraws = 0;
    void init_text(int rerender) override {
        if (rerender == 1) ++redraws;
    }
    const part_surface_node* held_slot() const override { return slot.get(); }
};

fake_caption* owner_with_slot(rt::Game& g, double w, double h) {
    fake_caption* c = g.create<fake_caption>();
    c->slot = std::make_shared<part_surface_node>(w, h);
    c->slot->part_draw_instance_id = c->id();
    add_part_to_surface(g, c->slot);
    return c;
}

struct ShelfCase {
    const char* what;
    double w, h;
    int accepted;
    double x, y;              // where it goes when accepted
    double max_x, max_y, row;  // the cursor afterwards
};

// A 100 x 100 page holding one row with a 60 x 30 slot: cursor (60, 0), row height 30.
TEST(SurfaceAtlas, ShelfStepOnOnePage) {
    CaptionGame cg;
    const ShelfCase cases[] = {
        {"exactly the width left joins the row", 40, 20, 1, 60, 0, 100, 0, 30},
        {"taller than the row grows the row", 40, 50, 1, 60, 0, 100, 0, 50},
        {"fits the width but not the height below the row's top: refused", 40, 101, 0, 0, 0, 60, 0, 30},
        {"exactly the height left is taken", 40, 100, 1, 60, 0, 100, 0, 100},
        {"too wide for the row starts a new row", 41, 70, 1, 0, 30, 41, 30, 70},
        {"too wide and a new row has no room: refused", 41, 71, 0, 0, 0, 60, 0, 30},
    };
    for (const ShelfCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto page_ptr = std::make_shared<surface_parts>(cg.g(), 100, 100);
        surface_parts& page = *page_ptr;
        page.init();
        auto first = std::make_shared<part_surface_node>(60, 30);
        ASSERT_EQ(page.add_part(first), 1);
        auto slot = std::make_shared<part_surface_node>(c.w, c.h);
        slot->x_shift = slot->y_shift = -1;
        EXPECT_EQ(page.add_part(slot), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(slot->x_shift, c.x);
            EXPECT_EQ(slot->y_shift, c.y);
            EXPECT_EQ(slot->parent_id.lock(), page_ptr);
        } else {
            EXPECT_EQ(slot->x_shift, -1);
            EXPECT_TRUE(slot->parent_id.expired());
        }
        EXPECT_EQ(page.max_x, c.max_x);
        EXPECT_EQ(page.max_y, c.max_y);
        EXPECT_EQ(page.current_row_h, c.row);
        EXPECT_EQ(page.list_rectangles_nodes.size(), c.accepted ? 2u : 1u);
    }
}

TEST(SurfaceAtlas, PagesAreMadeOnDemandAndTriedInOrder) {
    CaptionGame cg;
    rt::Game& g = cg.g();
    auto& pages = surface_nodes_list(g);
    EXPECT_TRUE(pages.empty());
    fake_caption* a = owner_with_slot(g, 300, 40);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(a->slot->x_shift, 0);
    EXPECT_EQ(a->slot->y_shift, 0);
    EXPECT_TRUE(cg.rr->surface_exists(pages[0]->surface_id));
    EXPECT_EQ(cg.rr->surface_width(pages[0]->surface_id), 2048);
    // A row of the full width below: the first page has 2008 px left under its row.
    fake_caption* b = owner_with_slot(g, 2048, 2000);
    EXPECT_EQ(b->slot->parent_id.lock(), pages[0]);
    EXPECT_EQ(b->slot->y_shift, 40);
    // No width left in that row and 8 px under it: the first page refuses, a second one
    // is made and takes the slot at its top-left corner.
    fake_caption* c = owner_with_slot(g, 10, 100);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(c->slot->parent_id.lock(), pages[1]);
    EXPECT_EQ(c->slot->x_shift, 0);
    EXPECT_EQ(c->slot->y_shift, 0);
    // Pages are tried from the first: an 8 px slot still fits under the first page's row.
    fake_caption* d = owner_with_slot(g, 10, 8);
    EXPECT_EQ(d->slot->parent_id.lock(), pages[0]);
    EXPECT_EQ(d->slot->y_shift, 2040);
    EXPECT_EQ(pages.size(), 2u);
}

TEST(SurfaceAtlas, SlotLargerThanAPageIsRefusedWithoutNewPages) {
    CaptionGame cg;
    fake_caption* c = owner_with_slot(cg.g(), 2049, 30);
    EXPECT_TRUE(c->slot->parent_id.expired());
    EXPECT_LE(surface_nodes_list(cg.g()).size(), 1u);
    EXPECT_TRUE(cg.logged("does not fit"));
}

TEST(SurfaceAtlas, RestorePacksTallestFirstAndDropsSlotsOfGoneOwners) {
    CaptionGame cg;
    rt::Game& g = cg.g();
    fake_caption* s30 = owner_with_slot(g, 100, 30);
    fake_caption* s80 = owner_with_slot(g, 120, 80);
    fake_caption* gone = owner_with_slot(g, 500, 90);
    fake_caption* s50 = owner_with_slot(g, 140, 50);
    page_ref page = surface_nodes_list(g)[0];
    EXPECT_EQ(s50->slot->x_shift, 720);
    gone->destroy();
    cg.rr->drop_surfaces();
    EXPECT_FALSE(page->surface_exists());
    page->restore();
    EXPECT_TRUE(page->surface_exists());
    EXPECT_EQ(s80->slot->x_shift, 0);
    EXPECT_EQ(s50->slot->x_shift, 120);
    EXPECT_EQ(s30->slot->x_shift, 260);
    for (fake_caption* c : {s30, s80, s50}) {
        EXPECT_EQ(c->slot->y_shift, 0);
        EXPECT_EQ(c->redraws, 1);
    }
    // The list stays sorted by height and the gone owner's space is reused.
    ASSERT_EQ(page->list_rectangles_nodes.size(), 3u);
    EXPECT_EQ(page->list_rectangles_nodes[0].get(), s30->slot.get());
    EXPECT_EQ(page->list_rectangles_nodes[2].get(), s80->slot.get());
    EXPECT_EQ(page->max_x, 360);
    EXPECT_EQ(page->current_row_h, 80);
    fake_caption* next = owner_with_slot(g, 10, 10);
    EXPECT_EQ(next->slot->x_shift, 360);
}

TEST(SurfaceAtlas, RestoreMovesASlotThatNoLongerFitsToANewPage) {
    CaptionGame cg;
    rt::Game& g = cg.g();
    // First order: a tall narrow slot and a wide short one share the first row (1500 high),
    // a full-width 500 row under it. Tallest first, the wide one needs a third row: no room.
    fake_caption* tall = owner_with_slot(g, 100, 1500);
    fake_caption* wide = owner_with_slot(g, 1948, 60);
    fake_caption* full = owner_with_slot(g, 2048, 500);
    auto& pages = surface_nodes_list(g);
    ASSERT_EQ(pages.size(), 1u);
    pages[0]->restore();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(tall->slot->parent_id.lock(), pages[0]);
    EXPECT_EQ(full->slot->parent_id.lock(), pages[0]);
    EXPECT_EQ(full->slot->y_shift, 1500);
    EXPECT_EQ(wide->slot->parent_id.lock(), pages[1]);
    EXPECT_EQ(wide->slot->x_shift, 0);
    EXPECT_EQ(wide->slot->y_shift, 0);
    EXPECT_EQ(wide->redraws, 1);
    EXPECT_EQ(pages[0]->list_rectangles_nodes.size(), 2u);
    EXPECT_EQ(pages[1]->list_rectangles_nodes.size(), 1u);
}

TEST(SurfaceAtlas, AnAbandonedSlotKeepsItsSpaceButIsNotRedrawn) {
    CaptionGame cg;
    rt::Game& g = cg.g();
    fake_caption* c = owner_with_slot(g, 100, 40);
    slot_ref old = c->slot;
    c->slot = std::make_shared<part_surface_node>(200, 40);
    c->slot->part_draw_instance_id = c->id();
    add_part_to_surface(g, c->slot);
    page_ref page = surface_nodes_list(g)[0];
    page->restore();
    EXPECT_EQ(page->list_rectangles_nodes.size(), 2u);
    EXPECT_EQ(c->redraws, 1);
    EXPECT_EQ(page->max_x, 300);
    (void)old;
}

TEST(SurfaceAtlas, RoomEndKeepsOneEmptyPageAndFreesTheOthers) {
    CaptionGame cg;
    rt::Game& g = cg.g();
    owner_with_slot(g, 2048, 2048);
    owner_with_slot(g, 2048, 2048);
    owner_with_slot(g, 30, 30);
    auto& pages = surface_nodes_list(g);
    ASSERT_EQ(pages.size(), 3u);
    const int second = pages[1]->surface_id, third = pages[2]->surface_id;
    g.goto_room(CaptionGame::other_room);
    cg.step();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0]->list_rectangles_nodes.empty());
    EXPECT_EQ(pages[0]->max_x, 0);
    EXPECT_EQ(pages[0]->max_y, 0);
    EXPECT_EQ(pages[0]->current_row_h, 0);
    EXPECT_TRUE(cg.rr->surface_exists(pages[0]->surface_id));
    EXPECT_FALSE(cg.rr->surface_exists(second));
    EXPECT_FALSE(cg.rr->surface_exists(third));
    fake_caption* next = owner_with_slot(g, 50, 50);
    EXPECT_EQ(next->slot->parent_id.lock(), pages[0]);
    EXPECT_EQ(next->slot->x_shift, 0);
    EXPECT_EQ(next->slot->y_shift, 0);
}

TEST(SurfaceAtlas, RestoreAllWalksEveryPageFromTheLast) {
    CaptionGame cg;
    rt::Game& g = cg.g();
    fake_caption* a = owner_with_slot(g, 2048, 2048);
    fake_caption* b = owner_with_slot(g, 20, 20);
    ASSERT_EQ(surface_nodes_list(g).size(), 2u);
    surfaces_restore_all(g);  // surfaces present: redrawn all the same
    EXPECT_EQ(a->redraws, 1);
    EXPECT_EQ(b->redraws, 1);
    EXPECT_EQ(surface_nodes_list(g).size(), 2u);
    // A closed rewarded video restores them too.
    ASSERT_TRUE(mediation_state(g).restore_text_pages);
    mediation_state(g).restore_text_pages(g);
    EXPECT_EQ(a->redraws, 2);
    EXPECT_EQ(b->redraws, 2);
    // The dump shows the pages and their slots.
    const rt::Value dump = g.globals().get("surface_nodes_list");
    ASSERT_TRUE(dump.is_list());
    EXPECT_EQ(dump.size(), 2u);
}

// On the real backend a page's surface holds only the rows its slots reach; a slot lower down
// grows it without moving or changing what the slots above hold, and the next room starts small.
TEST(SurfaceAtlas, APagesSurfaceGrowsToItsLowestSlotAndKeepsItsPixels) {
    testing_support::GlGame gg(64, 64);
    ASSERT_TRUE(gg.r);
    rt::Renderer& r = *gg.r;
    auto page = std::make_shared<surface_parts>(gg.game);
    page->init();
    EXPECT_EQ(r.surface_width(page->surface_id), 2048);
    EXPECT_EQ(r.surface_height(page->surface_id), 256);
    auto first = std::make_shared<part_surface_node>(100, 40);
    ASSERT_EQ(page->add_part(first), 1);
    // Half-clear red: a copy that blended would darken it or change its alpha.
    ASSERT_TRUE(r.surface_set_target(page->surface_id));
    r.draw_rectangle(0, 0, 100, 40, 0x0000FF, 0.5, false);
    r.surface_reset_target();
    rt::Image before;
    ASSERT_TRUE(r.surface_read(page->surface_id, before));
    auto low = std::make_shared<part_surface_node>(2048, 600);
    ASSERT_EQ(page->add_part(low), 1);
    EXPECT_EQ(low->y_shift, 40);
    EXPECT_EQ(r.surface_height(page->surface_id), 1024);
    rt::Image after;
    ASSERT_TRUE(r.surface_read(page->surface_id, after));
    for (int y : {0, 20, 39})
        for (int x : {0, 50, 99})
            for (int c = 0; c < 4; ++c) EXPECT_EQ(after.at(x, y)[c], before.at(x, y)[c]) << x << "," << y;
    EXPECT_EQ(after.at(100, 20)[3], 0);  // beside the slot: still clear
    page->clear();
    EXPECT_EQ(r.surface_height(page->surface_id), 256);
}

}  // namespace
