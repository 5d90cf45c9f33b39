// The explosion the obstacles blow up with: its skeleton in the bundle plays "blow" and
// "blow2", every slot it keys can show a part, and its parts' picture is there.
#include "runtime/anim/skeleton_data.h"
#include "runtime/data/json.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

// Reads the skeleton from the bundle directory and follows each slot timeline of both animations
// into the default skin. The ASSERT lines end the test before a failed read, a negative animation
// index or an absent skin could be used.
TEST(ExplosionArt, TheSkeletonPlaysBothBlowsWithItsParts) {
    const std::filesystem::path dir = std::filesystem::path(GAME_BUNDLE_DIR) / "skeletons";
    rt::JsonResult doc = rt::json_read(testing_support::read_bytes(dir / "skel_explosion.json"));
    ASSERT_TRUE(doc) << doc.error;
    std::string error;
    std::vector<std::string> warnings;
    const auto skel = rt::skeleton_from_value(*doc.value, error, warnings);
    ASSERT_TRUE(skel) << error;
    // The front of an empty list must not be read. gtest evaluates the streamed message only when
    // the check fails, and then there is a warning to show.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    for (const char* name : {"blow", "blow2"}) {
        const int a = skel->animation_index(name);
        ASSERT_GE(a, 0) << name;
        const rt::SkelAnimation& anim = skel->animations[static_cast<std::size_t>(a)];
        EXPECT_GE(anim.frames, 10) << name;
        EXPECT_FALSE(anim.slots.empty()) << name;
        for (const rt::SkelSlotTimeline& t : anim.slots)
            for (const rt::SkelAttachmentKey& k : t.keys)
                if (!k.name.empty()) {
                    const rt::SkelSkin* skin = skel->skin("default");
                    ASSERT_NE(skin, nullptr);
                    // The skin is searched by slot name and part name together, so the timeline's
                    // slot index is first turned into a name.
                    EXPECT_NE(skin->find(skel->slots[static_cast<std::size_t>(t.slot)].name, k.name), nullptr)
                        << name << ": " << k.name;
                }
    }
    ASSERT_EQ(skel->pages.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(dir / skel->pages[0].image)) << skel->pages[0].image;
}
