// The race-room controller lays generated bridges: beams edge to edge from one of three
// templates, a jump gap after a take-off beam, supports under the chosen beams.
#include "track/bridge_part.h"
#include "track/entry_makers.h"
#include "track/track_bridges.h"
#include "track/track_generation.h"

#include "core/game_globals.h"
#include "vehicle/sprite_info.h"

namespace {

using row = bridge_template_row;

// Columns: type, left side, right side, before flat part, before right side, end, take-off,
// landing, back support, support drawn.
const std::vector<std::vector<row>>& templates() {
    // Column 0 is 0 for an up-slope, 1 for level and 2 for a down-slope. Laying reads columns 0, 6
    // and 7 (take-off and landing); the whole row goes to the beam through init_vars. The row
    // index counts too: supports name beams by it and depth falls with it, so inserting a row
    // shifts which beams existing entries mean. The third template has no take-off and so no gap.
    static const std::vector<std::vector<row>> t = {
        {
            {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0, 0, 0, 1},
            {0, 1, 0, 1, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
            {0, 1, 0, 0, 0, 1, 1, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 1, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 0, 0},
            {2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0},
            {2, 0, 0, 0, 0, 1, 0, 0, 0, 0},
        },
        {
            {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0, 0, 0, 1},
            {0, 1, 0, 1, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
            {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 1, 1, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0, 1, 0, 0},
            {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0},
            {2, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 1, 0, 0, 0, 0},
        },
        {
            {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0, 0, 0, 1},
            {0, 1, 0, 1, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
            {1, 0, 0, 0, 1, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0, 0, 0, 1},
            {2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 1, 0, 0, 0, 0},
        },
    };
    return t;
}

constexpr double gap = 550;

rt::Value row_value(const row& r) {
    rt::ValueList l;
    for (double v : r) l.emplace_back(v);
    return rt::Value(std::move(l));
}

}  // namespace

// Gives null for a number outside 0 to 2. The table is a static, so the pointer stays valid.
const std::vector<bridge_template_row>* templates_generation_bridges(int n) {
    if (n < 0 || n >= static_cast<int>(templates().size())) return nullptr;
    return &templates()[static_cast<std::size_t>(n)];
}

// Creates one beam at x, y and returns where the next one begins. A slope moves on by a fixed 248
// px across and 105 px up or down, while a level beam moves on by its picture's extent from the
// origin: with a picture 260 wide and origin 5, 3, the next beam starts at x + 255, y - 3.
track_generation::laid_beam track_generation::generate_bridge_beam(double x, double y, int type, int f, double depth,
                                                                   double support_y) {
    rt::Game& G = game();
    auto* b = G.create<bridge_part>(x, y, depth - f);
    b->support_y = support_y;
    b->part_id = globals_of(G).generated_bridge_id;
    const sprite_info level = sprite_info_of(G, beam_picture_of(beam_shape::level).sprite);
    double nx = x + (level.exists ? level.width - level.xorigin : beam_width(G, beam_shape::level));
    double ny = y - (level.exists ? level.yorigin : 0);
    const beam_shape s = type == 0 ? beam_shape::up : type == 2 ? beam_shape::down : beam_shape::level;
    b->set_shape(s);
    b->on_user_event(0);
    if (s == beam_shape::up) {
        nx = x + 248;
        ny = y - 105;
    } else if (s == beam_shape::down) {
        nx = x + 248;
        ny = y + 105;
    }
    const top_line t = beam_top_line(x, y, beam_width(G, s), beam_picture_of(s).drawn_angle);
    b->line_check_x1 = t.x1;
    b->line_check_y1 = t.y1;
    b->line_check_x2 = t.x2;
    b->line_check_y2 = t.y2;
    return {nx, ny, b};
}

// x and y serve as a running cursor: each pass nudges them for the seam with the beam before, lays
// a beam there and takes over the returned position.
void track_generation::create_bridge(double x, double y, int template_number, double depth, const rt::Value& supports,
                                     double) {
    const std::vector<row>* t = templates_generation_bridges(template_number);
    if (!t) return;
    rt::Game& G = game();
    // Raised before the beams are made, since each copies it as part_id; make_bridge_entry counts
    // on exactly one step per bridge.
    globals_of(G).generated_bridge_id += 1;
    bridge_part* prev = nullptr;
    double saved_depth = 0;
    for (std::size_t i = 0; i < t->size(); ++i) {
        const int f = static_cast<int>(i);
        const row& r = (*t)[i];
        const int type = static_cast<int>(r[0]);
        if (prev) {
            if (prev->shape == beam_shape::up && type == 1) {
                x += 8;
                y -= 4;
            }
            // Reverses the depth order along a run of down-slopes. With depth 100 and the first
            // template, beams 9, 10 and 11 end at 100, 101 and 102 instead of 91, 90 and 89, and
            // beam 12 keeps 88.
            if (prev->shape == beam_shape::down && type == 2) {
                prev->depth = saved_depth == 0 ? depth - f + 10 : saved_depth + 1;
                saved_depth = prev->depth;
            }
        }
        if (r[6] == 1) {
            x -= 68;
            y += 18;
        }
        if (f > 1) {
            const row& before = (*t)[i - 1];
            if (before[7] == 1) {
                x -= 53;
                y -= 8;
            }
            // In the first template, a take-off beam at 1000, 500 ends at 1248, 395; the gap makes
            // x 1798, the up-to-level seam gives 1806, 391, and this drop puts the next beam at
            // 1806, 511.
            if (before[6] == 1 && type == 1) y += 120;
        }
        double support_y = 0;
        // Each pair is a beam index and its support_y; the first pair for a beam wins, and a beam
        // without one keeps 0.
        if (const rt::ValueList* pairs = supports.list_ptr())
            for (const rt::Value& p : *pairs)
                if (p.at(0).num() == f) {
                    support_y = p.at(1).num();
                    break;
                }
        const laid_beam laid = generate_bridge_beam(x, y, type, f, depth, support_y);
        x = laid.next_x;
        y = laid.next_y;
        if (r[6] == 1) {
            x += gap;
            laid.beam->depth += 3;
        }
        laid.beam->init_vars(row_value(r));
        laid.beam->on_user_event(1);
        prev = laid.beam;
    }
}

rt::Instance* make_bridge_entry(track_generation& gen, const rt::Value& e) {
    const rt::ValueMap m = entry_fields("bridges", e);
    const int n = static_cast<int>(entry_num(m, "template"));
    if (!templates_generation_bridges(n)) {
        gen.game().log().error("race room: a bridge of template " + std::to_string(n) + " at x " +
                               rt::Value::number_text(entry_num(m, "x")) + " is skipped: there are templates 0 to 2");
        return nullptr;
    }
    // Read before create_bridge raises the counter, this is the id the new beams will carry, and
    // the search below uses it to find the first of them.
    const double id = globals_of(gen.game()).generated_bridge_id + 1;
    gen.create_bridge(entry_num(m, "x"), entry_num(m, "y"), n, entry_num(m, "depth"), *m.find("supports"),
                      entry_num(m, "enable_off_zone"));
    bridge_part* first = nullptr;
    gen.game().each<bridge_part>([&](bridge_part& b) {
        if (!first && b.part_id == id) first = &b;
    });
    return first;
}
