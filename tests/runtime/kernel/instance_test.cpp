#include "support/game_fixture.h"
#include "kernel_fixture.h"

#include <gtest/gtest.h>

using namespace kt;

namespace {

struct KernelTest : ::testing::Test {
    testing_support::TestGame game;
    Journal j;
    void SetUp() override {
        game.add_room(room(0, "rm_a"));
        game.start(0);
    }
    template <class T = recorder>
    T* make(const std::string& tag, double depth = 0) {
        T* r = game.create<T>(0, 0, depth);
        r->journal = &j;
        r->tag = tag;
        return r;
    }
};

TEST_F(KernelTest, FrameRunsPhasesInOrderForEveryInstance) {
    make("a");
    make("b");
    game.step_frame();
    std::vector<std::string> want = {"a:begin", "b:begin", "a:step", "b:step", "a:end",
                                     "b:end",   "a:draw",  "b:draw", "a:gui",  "b:gui"};
    EXPECT_EQ(j.lines, want);
}

TEST_F(KernelTest, ChildRunsParentEventAndIsVisitedAsParent) {
    make<child_recorder>("c");
    game.create<other_thing>();  // not a recorder
    j.lines.clear();
    game.each<recorder>([](recorder& r) { r.note("visit"); });
    game.step_frame();
    EXPECT_EQ(j.lines[0], "c:visit");
    EXPECT_NE(std::find(j.lines.begin(), j.lines.end(), "c:step"), j.lines.end());
    auto step = std::find(j.lines.begin(), j.lines.end(), "c:step");
    ASSERT_NE(step + 1, j.lines.end());
    EXPECT_EQ(*(step + 1), "c:child_step");
    EXPECT_EQ(game.count<recorder>(), 1u);
    EXPECT_EQ(game.count_by_name("recorder"), 1u);
    EXPECT_EQ(game.count_by_name("Instance"), 2u);
    EXPECT_TRUE(child_recorder::static_class().is_a(recorder::static_class()));
    EXPECT_FALSE(recorder::static_class().is_a(child_recorder::static_class()));
}

TEST_F(KernelTest, IterationSurvivesCreationAndDestructionDuringTheVisit) {
    recorder* a = make("a");
    recorder* b = make("b");
    recorder* c = make("c");
    int visited = 0;
    game.each<recorder>([&](recorder& r) {
        ++visited;
        if (&r == a) {
            b->destroy();              // a later instance: skipped
            game.create<recorder>();   // made during the visit: not visited
        }
    });
    EXPECT_EQ(visited, 2);  // a and c
    EXPECT_EQ(game.count<recorder>(), 3u);  // a, c and the new one
    EXPECT_TRUE(c->alive());
}

TEST_F(KernelTest, DestroyRunsItsEventOnceAndRefsResolveToNothing) {
    recorder* a = make("a");
    rt::Ref<recorder> ref(a);
    rt::Ref<rt::Instance> base_ref(ref);
    ASSERT_TRUE(ref);
    EXPECT_EQ(base_ref.get(), a);
    a->destroy();
    a->destroy();  // a second destroy is harmless
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "a:destroy"), 1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
    bool called = false;
    ref.with([&](recorder&) { called = true; });
    EXPECT_FALSE(called);
    // A ref of the wrong class resolves to nothing too.
    other_thing* o = game.create<other_thing>();
    rt::Ref<rt::Instance> oref(o);
    rt::Ref<recorder> wrong(oref);
    EXPECT_EQ(wrong.get(), nullptr);
}

class self_destroyer : public recorder {
    RT_OBJECT(self_destroyer, recorder)
public:
    void on_step() override {
        destroy();
        x = 5;  // still valid memory in the same event
        note("after");
    }
};

TEST_F(KernelTest, DestroyInsideOwnEventKeepsTheObjectReadableUntilTheFrameEnds) {
    make<self_destroyer>("s");
    game.step_frame();
    EXPECT_NE(std::find(j.lines.begin(), j.lines.end(), "s:after"), j.lines.end());
    EXPECT_EQ(std::find(j.lines.begin(), j.lines.end(), "s:end"), j.lines.end());
    EXPECT_EQ(game.count<recorder>(), 0u);
}

TEST_F(KernelTest, DrawOrderIsDeepestFirstThenCreationOrder) {
    make("near", -10);
    make("far", 100);
    make("mid1", 5);
    make("mid2", 5);
    game.step_frame();
    std::vector<std::string> draws;
    for (auto& l : j.lines)
        if (l.ends_with(":draw")) draws.push_back(l);
    EXPECT_EQ(draws, (std::vector<std::string>{"far:draw", "mid1:draw", "mid2:draw", "near:draw"}));
}

TEST_F(KernelTest, DrawOrderFollowsDepthChangesAndNewAndDestroyedInstancesFrameByFrame) {
    auto draws_of_next_frame = [&] {
        j.lines.clear();
        game.step_frame();
        std::vector<std::string> d;
        for (auto& l : j.lines)
            if (l.ends_with(":draw")) d.push_back(l.substr(0, l.size() - 5));
        return d;
    };
    recorder* a = make("a", 1);
    recorder* b = make("b", 2);
    make("c", 3);
    EXPECT_EQ(draws_of_next_frame(), (std::vector<std::string>{"c", "b", "a"}));
    a->depth = 10;
    EXPECT_EQ(draws_of_next_frame(), (std::vector<std::string>{"a", "c", "b"}));
    b->destroy();
    make("d", 10);  // same depth as a, made later: after it
    make("e", -5);
    EXPECT_EQ(draws_of_next_frame(), (std::vector<std::string>{"a", "d", "c", "e"}));
    a->depth = 3;  // ties with c, made earlier: before it
    EXPECT_EQ(draws_of_next_frame(), (std::vector<std::string>{"d", "a", "c", "e"}));
}

TEST(Services, ASecondServiceOfATypeTakesTheFirstOnesFrameHooks) {
    struct counter : rt::System {
        int* starts;
        explicit counter(int* s) : starts(s) {}
        void frame_start(rt::Game&) override { ++*starts; }
    };
    testing_support::TestGame game;
    game.add_room(room(0, "rm_a"));
    game.start(0);
    int first = 0, second = 0;
    game.attach(std::make_unique<counter>(&first));
    game.step_frame();
    counter& now = game.attach(std::make_unique<counter>(&second));  // the first one is freed
    game.step_frame();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(game.service<counter>(), &now);
}

TEST(Services, AreFreedInTheReverseOfTheirAttachOrder) {
    std::vector<std::string> freed;
    struct first_service {
        std::vector<std::string>* out;
        explicit first_service(std::vector<std::string>* o) : out(o) {}
        ~first_service() { out->push_back("first"); }
    };
    struct second_service : rt::System {
        std::vector<std::string>* out;
        explicit second_service(std::vector<std::string>* o) : out(o) {}
        ~second_service() override { out->push_back("second"); }
    };
    {
        testing_support::TestGame game;
        game.attach(std::make_unique<first_service>(&freed));
        game.attach(std::make_unique<second_service>(&freed));
    }
    EXPECT_EQ(freed, (std::vector<std::string>{"second", "first"}));
}

TEST_F(KernelTest, InvisibleInstancesAreNotDrawnButStillStep) {
    recorder* a = make("a");
    a->visible = false;
    game.step_frame();
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "a:draw"), 0);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "a:step"), 1);
}

TEST_F(KernelTest, FieldsByNameReachDeclaredFieldsThenTheBag) {
    child_recorder* c = make<child_recorder>("c");
    c->set("power", 7.5);
    EXPECT_EQ(c->power, 7.5);
    c->set("x", 12);
    EXPECT_EQ(c->x, 12);
    c->set("visible", 0);
    EXPECT_FALSE(c->visible);
    EXPECT_FALSE(c->has_field("mood"));
    c->vars().set("mood", "calm");
    EXPECT_EQ(c->get("mood").text(), "calm");
    EXPECT_TRUE(c->get("nothing").is_none());
    EXPECT_EQ(c->get("power").num(), 7.5);
}

struct counter : rt::Instance {
    RT_OBJECT(counter, rt::Instance)
public:
    rt::Ref<> target;  // no setter: ids are handed out by the game
    static void declare_fields(rt::Fields<counter>& f) { f.add("target", &counter::target); }
};

// A write the class cannot take is one error naming the class and the field, however often
// it comes; the value of an undeclared field is kept, a read-only field keeps its own.
TEST_F(KernelTest, WritesTheObjectModelCannotTakeAreLoggedOnce) {
    testing_support::LogLines log;
    log.attach(game.log());
    auto* c = game.create<counter>();
    for (int i = 0; i < 3; ++i) c->set("powr", 2);
    EXPECT_EQ(c->get("powr").num(), 2);
    c->set("target", 5);
    EXPECT_EQ(c->get("target").num(), 0);
    double speed = 1;
    game.globals().bind_getter("car_speed", [&] { return rt::Value(speed); });
    game.globals().set("car_speed", 4);
    EXPECT_EQ(speed, 1);
    EXPECT_TRUE(game.globals().read_only("car_speed"));
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "error: class \"counter\" declares no field \"powr\": the value is kept in the instance's bag",
                             "error: field \"target\" of class \"counter\" is read-only: the write is ignored",
                             "error: global \"car_speed\" is read-only: the write is ignored"}));
    EXPECT_EQ(game.log().model_errors().size(), 3u);
    game.expect_model_errors(3);
}

TEST_F(KernelTest, CopyKeepsFieldsWithoutCreationEvent) {
    child_recorder* c = make<child_recorder>("c");
    c->power = 9;
    c->x = 40;
    j.lines.clear();
    auto* copy = static_cast<child_recorder*>(game.copy_instance(*c));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->id(), c->id());
    EXPECT_EQ(copy->power, 9);
    EXPECT_EQ(copy->x, 40);
    EXPECT_TRUE(j.lines.empty());
}

TEST_F(KernelTest, AsyncRepliesArriveAtTheStartOfTheNextFrame) {
    make("a");
    game.post_async(rt::AsyncKind::social, rt::ValueMap{{"id", "ad"}});
    EXPECT_TRUE(j.lines.empty());
    game.step_frame();
    ASSERT_FALSE(j.lines.empty());
    EXPECT_EQ(j.lines[0], "a:async ad");
}

TEST_F(KernelTest, GlobalsBindVariablesAndKeepOthersInABag) {
    double coef = 0.5;
    game.globals().bind("coef_framerate", &coef);
    game.globals().set("coef_framerate", 2);
    EXPECT_EQ(coef, 2);
    game.globals().set("level_selected", 3);
    rt::ValueMap snap = game.globals().snapshot();
    ASSERT_EQ(snap.size(), 2u);
    EXPECT_EQ(snap.begin()->first, "coef_framerate");
    EXPECT_EQ(game.globals().get("level_selected").num(), 3);
    EXPECT_TRUE(game.globals().get("unknown").is_none());
}

TEST_F(KernelTest, ScriptsRunOnlyByRegisteredName) {
    int runs = 0;
    game.scripts().add("upgrade_wheel_voice", [&](rt::Game&) { ++runs; });
    EXPECT_TRUE(game.scripts().run("upgrade_wheel_voice", game));
    EXPECT_FALSE(game.scripts().run("system", game));
    EXPECT_EQ(runs, 1);
}

TEST_F(KernelTest, CreateByNameUsesTheRegistryAndLogsUnknownNamesOnce) {
    game.classes().add<recorder>();
    EXPECT_NE(game.create_by_name("recorder", 1, 2), nullptr);
    int errors_before = game.log().errors();
    EXPECT_EQ(game.create_by_name("no_such_class"), nullptr);
    EXPECT_EQ(game.create_by_name("no_such_class"), nullptr);
    EXPECT_EQ(game.log().errors(), errors_before + 1);
}

}  // namespace
