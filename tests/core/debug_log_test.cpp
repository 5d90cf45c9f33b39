// The debug log: time stamps on the desktop build only, pretty JSON without one.
#include "core/debug_log.h"
#include "fixture.h"

#include <gtest/gtest.h>

using namespace core_test;

namespace {

// The stamp is tested as a pure function, then sd is called in a desktop and an Android game to
// see what reaches the log. The date and time fields are padded to two digits and the microseconds
// are not.
TEST(DebugLog, StampIsPaddedDateTimeAndMicrosecondsSinceStart) {
    EXPECT_EQ(sd_stamp(3, 7, 9, 5, 1, 1234567), "03-07 09:05:01.1234567: ");
    EXPECT_EQ(sd_stamp(12, 31, 23, 59, 59, 0), "12-31 23:59:59.0: ");
}

TEST(DebugLog, DesktopStampsPlainLinesOnly) {
    for (build_profile p : {build_profile::desktop, build_profile::android}) {
        GameDef def;
        def.profile = p;
        CoreGame cg(temp_dir("bundle"), temp_dir("save"), def);
        cg.step(30);
        sd(cg.g(), "hello");
        sd(cg.g(), rt::Value(rt::ValueMap{{"a", 1}}), true);
        ASSERT_GE(cg.log.size(), 2u);
        // Counted from the end because starting the game may log lines too; the JSON is one entry
        // although it spans three lines.
        const std::string& plain = cg.log[cg.log.size() - 2];
        if (p == build_profile::desktop) {
            EXPECT_NE(plain.find(".500000: hello"), std::string::npos) << plain;  // 30 frames at 60
            // The date comes from the clock, so only the length is compared.
            EXPECT_EQ(plain.size(), std::string("01-01 00:00:00.500000: hello").size());
        } else {
            EXPECT_EQ(plain, "hello");
        }
        EXPECT_EQ(cg.log.back(), "{\n  \"a\": 1\n}");
    }
}

}  // namespace
