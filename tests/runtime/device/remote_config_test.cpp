/*
 * Exercises the remote config service in a headless game. The first test calls the defaults parser
 * directly; the others attach the service and start a fetch. Defaults can be read as soon as
 * start() returns, while the fetched result arrives in a later frame, both in the service's values
 * and as an async reply. So these tests step frames before they look at the result, and write the
 * saved file or edit `def` before begin().
 */
#include "support/game_fixture.h"
#include "runtime/device/remote_config.h"
#include "service_fixture.h"

namespace {

using dt::ServiceFixture;
// The saved file below uses 45 and 70 instead, so a value read back shows which source it came
// from.
constexpr const char* defaults = "first_inter_timeout;59;inter_timeout;29";

TEST(RemoteDefaults, ParsesNameValuePairs) {
    std::string err;
    rt::ValueMap m = rt::parse_defaults_text(defaults, &err);
    EXPECT_EQ(m, (rt::ValueMap{{"first_inter_timeout", 59}, {"inter_timeout", 29}}));
    EXPECT_TRUE(err.empty());

    // Read as the pairs a=1.5, b=x and an empty name with 3, then a lone c. Only the first is
    // kept, and parsing goes on past a bad pair.
    m = rt::parse_defaults_text("a;1.5;b;x;;3;c", &err);
    EXPECT_EQ(m, (rt::ValueMap{{"a", 1.5}}));
    EXPECT_NE(err.find("\"b;x\" skipped"), std::string::npos);
    EXPECT_NE(err.find("\"c\" has no value"), std::string::npos);
    EXPECT_TRUE(rt::parse_defaults_text("").empty());
}

struct Remote : ServiceFixture {
    rt::RemoteConfig* rc = nullptr;
    void begin() {
        start();
        rc = game.service<rt::RemoteConfig>();
        ASSERT_NE(rc, nullptr);
    }
};

TEST_F(Remote, TheFetchReplyComesOneFrameAfterTheRequest) {
    begin();
    frames(3);
    EXPECT_FALSE(rc->has("inter_timeout"));
    rc->start(defaults, 0);
    const std::uint64_t asked = game.frame();  // the last frame run
    EXPECT_EQ(rc->value("first_inter_timeout"), 59);
    EXPECT_EQ(rc->value("inter_timeout"), 29);
    EXPECT_FALSE(rc->value("other"));
    frames(3);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].text(), "remote_config/1");
    EXPECT_EQ(replies[0].kind, rt::AsyncKind::social);
    // Three frames had run, so `asked` is 3 and the reply is due in frame 4. Frames 5 and 6 show
    // that it is not sent again.
    EXPECT_EQ(replies[0].frame, asked + 1);
}

TEST_F(Remote, TheSavedFileOverridesTheDefaultsOnceFetched) {
    testing_support::write_bytes(dir / "save" / "remote_config.json",
                                 R"({"inter_timeout": 45, "first_inter_timeout": "70", "flag": "yes"})");
    begin();
    rc->start(defaults, 0);
    EXPECT_EQ(rc->value("inter_timeout"), 29);  // not yet fetched
    frames(2);
    EXPECT_EQ(rc->value("inter_timeout"), 45);
    // Stored as the text "70", which is converted. "yes" cannot be, so that entry is left out and
    // logged.
    EXPECT_EQ(rc->value("first_inter_timeout"), 70);
    EXPECT_FALSE(rc->has("flag"));
    EXPECT_TRUE(lines.contains("\"flag\" is not a number"));
    EXPECT_EQ(rc->values(), (rt::ValueMap{{"first_inter_timeout", 70}, {"inter_timeout", 45}}));
}

TEST_F(Remote, AnUnreadableFileIsAFailedFetchAndTheDefaultsStay) {
    testing_support::write_bytes(dir / "save" / "remote_config.json", "{\"inter_timeout\": ");
    begin();
    rc->start(defaults, 0);
    frames(2);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].text(), "remote_config/0");
    EXPECT_EQ(rc->value("inter_timeout"), 29);
    EXPECT_TRUE(lines.contains("error: remote config: remote_config.json is not a JSON object"));
}

TEST_F(Remote, TestModeForcesTheResultOrStaysSilent) {
    // Without a saved file the fetch otherwise reports 1, so a 0 here comes from this setting.
    def.remote.forced_fetch = 0;
    begin();
    rc->start(defaults, 0);
    frames(2);
    EXPECT_EQ(replies.at(0).text(), "remote_config/0");

    testing_support::TestGame silent_game;
    silent_game.log().set_sink(nullptr);
    rt::RemoteConfigDef quiet;
    quiet.answer = false;
    auto& q = silent_game.attach(std::make_unique<rt::RemoteConfig>(silent_game, quiet));
    q.start(defaults, 0);
    EXPECT_EQ(q.value("inter_timeout"), 29);
}

}  // namespace

namespace {

// A game object that starts the service from its own step, as the main controller does.
class starter : public rt::Instance {
    RT_OBJECT(starter, rt::Instance)
public:
    std::uint64_t asked_in = 0;
    void on_step() override {
        // Steps run in every frame, so this check makes the request happen once.
        if (game().current_frame() != 3) return;
        asked_in = game().current_frame();
        game().service<rt::RemoteConfig>()->start(defaults, 0);
    }
};

TEST_F(Remote, ARequestFromAnEventIsAnsweredInTheNextFrame) {
    begin();
    auto* s = game.create<starter>();
    frames(6);
    ASSERT_EQ(s->asked_in, 3u);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].frame, 4u);
}

}  // namespace
