// A class that levels place registers its own maker for its entry kind and takes the kind over
// from the maker by name; until then the kind makes nothing and is counted.
#include "track/entry_makers.h"
#include "track/track_generation.h"
#include "track_fixture.h"

#include "runtime/data/json.h"

#include <gtest/gtest.h>

namespace {

using track_test::TrackGame;

struct bare_generation : track_generation {
    void on_create() override {}
};

// An enemy as a later folder would add it: its class and its maker side by side.
class drone : public rt::Instance {
    RT_OBJECT(drone, rt::Instance)
public:
    double plus_x = 0;
    static void declare_fields(rt::Fields<drone>& f) { f.add("plus_x", &drone::plus_x); }
    static rt::Instance* make_entry(track_generation& gen, const rt::Value& e) {
        const rt::ValueMap m = entry_fields("drone", e);
        auto* d = gen.game().create<drone>(entry_num(m, "x"), entry_num(m, "y"), entry_num(m, "depth"));
        d->plus_x = entry_num(m, "plus_x") * 2;  // not what the maker by name does
        return d;
    }
};

TEST(EntryMakers, AClassRegisteredWithItsMakerTakesItsKindOver) {
    TrackGame t(false);
    track_generation* gen = t.game.create<bare_generation>(0, 0, 0);
    const rt::Value entry = *rt::json_read("[700, 200, \"spr_drone\", [30, 40], -5]").value;

    EXPECT_EQ(gen->generate_game_object("drone", entry), nullptr);
    EXPECT_EQ(gen->not_created.get("drone").num(), 1);

    add_entry_class<drone>(t.game, "drone");
    rt::Instance* made = gen->generate_game_object("drone", entry);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->is<drone>());
    EXPECT_EQ(made->x, 700);
    EXPECT_EQ(static_cast<drone*>(made)->plus_x, 60);
    EXPECT_EQ(gen->not_created.get("drone").num(), 1);
    EXPECT_NE(find_entry_maker(t.game, "drone"), nullptr);
    EXPECT_EQ(find_entry_maker(t.game, "no_such_kind"), nullptr);
}

}  // namespace
