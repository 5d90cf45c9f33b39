// The text-surface atlas: every caption is rendered once into a slot of a shared 2048 x 2048
// page and drawn from there every frame; the page's render surface holds the rows down to its
// lowest slot. Slots are placed by a shelf packer: rows left to right, a new row under the
// tallest slot of the last one, earlier rows never revisited. Surfaces may be lost at any time;
// a lost page is packed again, tallest slot first, and each slot's owner draws its caption again.
#pragma once

#include "runtime/kernel/instance.h"

#include <memory>
#include <vector>

namespace rt {
class Game;
}

// What the atlas asks of a slot's owner: draw your caption into the slot you hold, at its
// current place (rerender 1), or take a new slot (rerender 0).
struct part_surface_node;

class surface_owner {
public:
    virtual ~surface_owner() = default;
    virtual void init_text(int rerender) = 0;
    // The slot the owner draws from now; a restore redraws only slots their owner still holds.
    virtual const part_surface_node* held_slot() const = 0;
};

struct surface_parts;

struct part_surface_node {
    part_surface_node(double w, double h) : width(w), height(h) {}

    double x_shift = 0, y_shift = 0;
    double width = 0, height = 0;
    std::weak_ptr<surface_parts> parent_id;       // the page holding the slot; none until placed
    rt::InstanceId part_draw_instance_id = rt::no_instance;  // the caption that owns it

    static double compare_by_height(const part_surface_node& a, const part_surface_node& b) {
        return a.height - b.height;
    }
};

using slot_ref = std::shared_ptr<part_surface_node>;

struct surface_parts : std::enable_shared_from_this<surface_parts> {
    explicit surface_parts(rt::Game& game, double w = 2048, double h = 2048)
        : width(w), height(h), game_(&game) {}
    surface_parts(const surface_parts&) = delete;
    surface_parts& operator=(const surface_parts&) = delete;

    double max_x = 0, max_y = 0, current_row_h = 0;
    double width, height;
    int surface_id = -1;
    std::vector<slot_ref> list_rectangles_nodes;
    bool has_list = false;  // the list exists once init has run

    void create_surface();
    void init();
    // Brings the page back after its surface was lost (or to repack it); see the header.
    void restore();
    // 1 when the page takes the slot; the slot is untouched otherwise.
    int add_part(const slot_ref& slot);
    void clear();
    // The shelf step: 1 and the slot's place set, or 0 and nothing changed.
    int find_location_to_draw(part_surface_node& slot);
    void destroy();
    // The surface holds the rows down to the slot's bottom; until then a page's surface holds
    // only the rows its slots reach (a race's captions fill a tenth of a page).
    void make_rows_for(const part_surface_node& slot);

    bool surface_exists() const;
    rt::Game& game() const { return *game_; }

private:
    rt::Game* game_;
};

using page_ref = std::shared_ptr<surface_parts>;

// The pages in creation order (`surface_nodes_list`).
std::vector<page_ref>& surface_nodes_list(rt::Game& game);

// Places a slot of a size already set: on the first page that takes it, else on a new page.
// A slot larger than a page is refused (logged); it stays unplaced.
void add_part_to_surface(rt::Game& game, const slot_ref& slot);

// Every page restored, the last first (after a full-screen video, whose surfaces may be gone).
void surfaces_restore_all(rt::Game& game);
