#include "core/surface_rectangle_packing.h"

#include "core/gfx_bridge.h"
#include "runtime/gfx/renderer.h"
#include "runtime/kernel/game.h"

#include <algorithm>
#include <string>

namespace {

constexpr double page_size = 2048;

struct surface_atlas {
    std::vector<page_ref> pages;
};

rt::Value slot_value(const part_surface_node& s) {
    return rt::Value(rt::ValueList{s.x_shift, s.y_shift, s.width, s.height});
}

// The pages as the dump shows them: cursor, row height and slot rectangles.
rt::Value pages_value(const std::vector<page_ref>& pages) {
    rt::ValueList out;
    for (const page_ref& p : pages) {
        rt::ValueMap m;
        m.set("max_x", p->max_x);
        m.set("max_y", p->max_y);
        m.set("current_row_h", p->current_row_h);
        m.set("surface", p->surface_exists() ? 1.0 : 0.0);
        rt::ValueList slots;
        for (const slot_ref& s : p->list_rectangles_nodes) slots.push_back(slot_value(*s));
        m.set("slots", rt::Value(std::move(slots)));
        out.push_back(rt::Value(std::move(m)));
    }
    return rt::Value(std::move(out));
}

surface_owner* owner_of(rt::Game& game, const part_surface_node& slot) {
    rt::Instance* inst = game.find(slot.part_draw_instance_id);
    if (!inst || !inst->alive()) return nullptr;
    return dynamic_cast<surface_owner*>(inst);
}

}  // namespace

std::vector<page_ref>& surface_nodes_list(rt::Game& game) {
    if (surface_atlas* a = game.service<surface_atlas>()) return a->pages;
    surface_atlas& a = game.attach(std::make_unique<surface_atlas>());
    game.globals().bind_getter("surface_nodes_list", [&a] { return pages_value(a.pages); });
    return a.pages;
}

bool surface_parts::surface_exists() const {
    const rt::Renderer* r = renderer_of(*game_);
    return r && r->surface_exists(surface_id);
}

namespace {

// The rows a surface holds for slots reaching down to `bottom`: a power of two, so that a
// page grows a few times at most, and never more than the page.
int rows_for(double bottom, double page_height) {
    int rows = 256;
    while (rows < bottom && rows < page_height) rows *= 2;
    return static_cast<int>(std::min<double>(rows, page_height));
}

}  // namespace

void surface_parts::create_surface() {
    rt::Renderer* r = renderer_of(*game_);
    if (!r) return;
    surface_id = r->surface_create(static_cast<int>(width), rows_for(max_y + current_row_h, height));
    if (r->surface_set_target(surface_id)) {
        r->clear(rt::c_black, 0);
        r->surface_reset_target();
    }
}

void surface_parts::make_rows_for(const part_surface_node& slot) {
    rt::Renderer* r = renderer_of(*game_);
    if (!r || !r->surface_exists(surface_id)) return;
    const int rows = rows_for(slot.y_shift + slot.height, height);
    if (rows <= r->surface_height(surface_id)) return;
    // The slots drawn so far keep their places: their pixels are copied as they are.
    const int bigger = r->surface_create(static_cast<int>(width), rows);
    if (bigger < 0) return;
    if (r->surface_set_target(bigger)) {
        r->clear(rt::c_black, 0);
        r->set_blending(false);
        rt::SurfaceDraw d;
        d.surface = surface_id;
        r->draw_surface(d);
        r->set_blending(true);
        r->surface_reset_target();
    }
    r->surface_free(surface_id);
    surface_id = bigger;
}

void surface_parts::init() {
    if (!surface_exists()) create_surface();
    has_list = true;
}

int surface_parts::find_location_to_draw(part_surface_node& slot) {
    const double w = slot.width, h = slot.height;
    if (width - max_x >= w) {
        // A new row is not tried while the current one has room for the width.
        if (height - max_y < h) return 0;
        slot.x_shift = max_x;
        slot.y_shift = max_y;
        current_row_h = std::max(current_row_h, h);
        max_x += w;
        return 1;
    }
    if (height - (max_y + current_row_h) >= h) {
        max_y += current_row_h;
        current_row_h = h;
        slot.x_shift = 0;
        slot.y_shift = max_y;
        max_x = w;
        return 1;
    }
    return 0;
}

int surface_parts::add_part(const slot_ref& slot) {
    if (!find_location_to_draw(*slot)) return 0;
    slot->parent_id = weak_from_this();
    if (!surface_exists()) create_surface();
    make_rows_for(*slot);
    has_list = true;
    list_rectangles_nodes.push_back(slot);
    return 1;
}

void surface_parts::clear() {
    list_rectangles_nodes.clear();
    max_x = max_y = current_row_h = 0;
    rt::Renderer* r = renderer_of(*game_);
    if (r && r->surface_exists(surface_id) && r->surface_height(surface_id) > rows_for(0, height)) {
        // The next room's captions start again from a small surface.
        r->surface_free(surface_id);
        create_surface();
        return;
    }
    if (r && r->surface_set_target(surface_id)) {
        r->clear(rt::c_black, 0);
        r->surface_reset_target();
    }
}

void surface_parts::destroy() {
    if (rt::Renderer* r = renderer_of(*game_); r && r->surface_exists(surface_id)) r->surface_free(surface_id);
    surface_id = -1;
    list_rectangles_nodes.clear();
    has_list = false;
}

void surface_parts::restore() {
    rt::Renderer* r = renderer_of(*game_);
    if (r) r->shader_reset();
    if (!surface_exists()) create_surface();
    max_x = max_y = current_row_h = 0;
    std::stable_sort(list_rectangles_nodes.begin(), list_rectangles_nodes.end(),
                     [](const slot_ref& a, const slot_ref& b) {
                         return part_surface_node::compare_by_height(*a, *b) < 0;
                     });
    if (r && r->surface_set_target(surface_id)) {
        r->clear(rt::c_black, 0);
        r->surface_reset_target();
    }
    // Tallest first; among equal heights the later one first. Removing entry i leaves the
    // entries before it where they are, and a slot moved away never lands back on this page
    // (the page refused it in the state it is still in).
    auto& list = list_rectangles_nodes;
    for (std::size_t i = list.size(); i-- > 0;) {
        const slot_ref slot = list[i];
        surface_owner* owner = owner_of(*game_, *slot);
        if (!owner) {
            list.erase(list.begin() + static_cast<long>(i));
            continue;
        }
        // A slot its owner has given up for a newer one keeps its space, as every slot does
        // until the room ends, but has nothing of its own to redraw.
        const bool held = owner->held_slot() == slot.get();
        if (find_location_to_draw(*slot)) {
            make_rows_for(*slot);
            if (held) owner->init_text(1);
            continue;
        }
        list.erase(list.begin() + static_cast<long>(i));
        slot->parent_id.reset();
        add_part_to_surface(*game_, slot);
        if (held && !slot->parent_id.expired()) owner->init_text(1);
    }
}

void add_part_to_surface(rt::Game& game, const slot_ref& slot) {
    if (!slot) return;
    if (slot->width > page_size || slot->height > page_size) {
        // No page could ever take it; a new page per attempt would only waste memory.
        game.log().error("text atlas: a caption of " + rt::Value::number_text(slot->width) + " x " +
                         rt::Value::number_text(slot->height) + " does not fit a " +
                         rt::Value::number_text(page_size) + " page; it is not drawn");
        return;
    }
    std::vector<page_ref>& pages = surface_nodes_list(game);
    if (pages.empty()) {
        pages.push_back(std::make_shared<surface_parts>(game, page_size, page_size));
        pages.back()->init();
    }
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i]->add_part(slot)) return;
    page_ref page = std::make_shared<surface_parts>(game, page_size, page_size);
    page->init();
    page->add_part(slot);
    pages.push_back(std::move(page));
}

void surfaces_restore_all(rt::Game& game) {
    std::vector<page_ref>& pages = surface_nodes_list(game);
    // Pages a restore appends are drawn whole already; the loop keeps to the ones it found.
    for (std::size_t i = pages.size(); i-- > 0;) {
        const page_ref page = pages[i];
        page->restore();
    }
}
