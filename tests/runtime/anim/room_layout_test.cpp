/*
 * Checks that rt::load_room_layout turns a JSON file below a root folder into layers and elements,
 * resolving sprite names through a callback. One test reads a good file and expects an empty log;
 * the other mixes bad entries and bad files and expects the usable parts back with one report per
 * problem.
 */
#include "runtime/anim/room_layout.h"

#include "anim_test_util.h"

#include <gtest/gtest.h>

namespace {

// Returns -1 for an unknown name, the value that then ends up in the element's sprite.
int lookup(std::string_view name) {
    if (name == "spr_shelter") return 3;
    if (name == "spr_hill") return 4;
    return -1;
}

TEST(RoomLayout, LayersAndElementsReadInOrder) {
    anim_test::ScratchDir dir("layout");
    dir.write("rooms/rm_test.json", R"({"room": "rm_test", "width": 4576, "height": 768,
      "layers": [
        {"name": "New_SHELTERS", "depth": 50, "elements": [
          {"type": "sprite", "sprite": "spr_shelter", "x": 10, "y": 20},
          {"type": "sprite", "sprite": "spr_shelter", "x": 30, "y": 40, "angle": 15, "xscale": -1, "yscale": 2},
          {"type": "text", "x": 1, "y": 1}]},
        {"name": "New_Hills", "depth": 300, "elements": [
          {"sprite": "spr_hill", "x": 5, "y": 6}]},
        {"name": "Empty"}]})");
    rt::Log log;
    anim_test::LogCapture cap(log);
    auto layout = rt::load_room_layout(dir.root(), "rooms/rm_test.json", lookup, log);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->room, "rm_test");
    EXPECT_EQ(layout->width, 4576);
    ASSERT_EQ(layout->layers.size(), 3u);
    const rt::RoomLayer* s = layout->find_layer("New_SHELTERS");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->depth, 50);
    ASSERT_EQ(s->elements.size(), 3u);
    EXPECT_EQ(s->elements[0].sprite, 3);
    EXPECT_EQ(s->elements[0].x, 10);
    // The first element leaves out xscale, so the default of 1 applies.
    EXPECT_EQ(s->elements[0].xscale, 1);
    const rt::LayerElement& e = s->elements[1];
    EXPECT_EQ(e.x, 30);
    EXPECT_EQ(e.angle, 15);
    EXPECT_EQ(e.xscale, -1);
    EXPECT_EQ(e.yscale, 2);
    EXPECT_FALSE(s->elements[2].is_sprite());
    EXPECT_EQ(s->elements[2].type, "text");
    // This entry has a sprite but no type, and is still read as a sprite.
    EXPECT_EQ(layout->find_layer("New_Hills")->elements[0].sprite, 4);
    EXPECT_TRUE(layout->find_layer("Empty")->elements.empty());
    EXPECT_EQ(layout->find_layer("FrontObjects"), nullptr);
    EXPECT_TRUE(cap.lines.empty());
}

TEST(RoomLayout, BadFilesAndEntriesAreReportedAndSkipped) {
    anim_test::ScratchDir dir("layout_bad");
    dir.write("partly.json", R"({"layers": [
        {"depth": 1},
        {"name": "L", "elements": [{"sprite": "spr_gone", "x": 1, "y": 2},
                                   {"sprite": "spr_gone", "x": 3, "y": 4}, 7]}]})");
    dir.write("broken.json", "[1, 2");
    rt::Log log;
    anim_test::LogCapture cap(log);
    auto layout = rt::load_room_layout(dir.root(), "partly.json", lookup, log);
    ASSERT_TRUE(layout);
    // The layer without a name is dropped and so is the bare 7, while the two elements with an
    // unknown sprite stay and carry -1.
    ASSERT_EQ(layout->layers.size(), 1u);
    ASSERT_EQ(layout->layers[0].elements.size(), 2u);
    EXPECT_EQ(layout->layers[0].elements[0].sprite, -1);
    // Two elements use the name, yet it is reported once.
    EXPECT_EQ(cap.count_containing("spr_gone"), 1);
    EXPECT_EQ(cap.count_containing("layer #0"), 1);
    EXPECT_EQ(cap.count_containing("element #2"), 1);
    // The second round repeats the failures against the same log, so the counts of 1 below show
    // that repeats are not reported again. The absolute path is refused because layouts are read
    // from below the root.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(rt::load_room_layout(dir.root(), "missing.json", lookup, log));
        EXPECT_FALSE(rt::load_room_layout(dir.root(), "broken.json", lookup, log));
        EXPECT_FALSE(rt::load_room_layout(dir.root(), "/etc/passwd", lookup, log));
    }
    EXPECT_EQ(cap.count_containing("missing.json"), 1);
    EXPECT_EQ(cap.count_containing("broken.json"), 1);
    EXPECT_EQ(cap.count_containing("refused"), 1);
}

}  // namespace
