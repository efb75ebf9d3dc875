// The planner as a caller sees it: only the public header and the shared library. A small driver
// plays the planner's commands on the caller's gear record with the library's own physics, the
// way a game would, so a plan must lead the hedgehog exactly where the planner expected it.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "zbengine_future.h"

namespace {

struct FieldDeleter {
    void operator()(GameField* f) const { dispose_game_field(f); }
};
struct AiDeleter {
    void operator()(AI* a) const { dispose_ai(a); }
};
using FieldPtr = std::unique_ptr<GameField, FieldDeleter>;
using AiPtr = std::unique_ptr<AI, AiDeleter>;

constexpr uint16_t kLand = 0x8000;
constexpr int32_t kFloor = 400;
constexpr int32_t kStanding = kFloor - 9;
constexpr uint32_t kBazooka = 3;

TGear hog_at(int32_t x, int32_t y) {
    TGear g;
    std::memset(&g, 0, sizeof g);
    g.x = zbf_new(x, 1);
    g.y = zbf_new(y, 1);
    g.dx = zbf_min_positive();
    g.radius = 9;
    g.collision_mask = 0xFFFF;
    return g;
}

std::string text_of(const ShortString& s) {
    return std::string(s.text, s.length);
}

// Holds keys like a player and moves the gear one tick at a time.
struct Driver {
    GameField* field;
    TGear gear;
    bool left = false, right = false, up = false, down = false, attacking = false;
    std::string weapon;
    int fired = 0;

    void command(const std::string& line) {
        if (line == "/+left")
            left = true;
        else if (line == "/-left")
            left = false;
        else if (line == "/+right")
            right = true;
        else if (line == "/-right")
            right = false;
        else if (line == "/+up")
            up = true;
        else if (line == "/+down")
            down = true;
        else if (line == "/-up")
            up = false;
        else if (line == "/-down")
            down = false;
        else if (line == "/ljump")
            hedgehog_start_long_jump(field, &gear);
        else if (line == "/hjump")
            hedgehog_start_high_jump(field, &gear);
        else if (line.rfind("/setweap ", 0) == 0)
            weapon = line.substr(9);
        else if (line.rfind("/timer ", 0) == 0) {
        } else if (line == "/+attack")
            attacking = true;
        else if (line == "/-attack") {
            attacking = false;
            ++fired;
        } else
            ADD_FAILURE() << "unknown command " << line;
    }
    void apply(const std::string& text) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) command(line);
    }
    void tick() {
        if (gear.state & 0x4) {
            if (!hedgehog_jump_step(field, &gear)) hedgehog_stop_jump(field, &gear);
            return;
        }
        if (up && gear.angle > 0) --gear.angle;
        if (down && gear.angle < 2048) ++gear.angle;
        if (left != right) {
            const bool faces_left = zbf_is_negative(gear.dx);
            if (faces_left != left)
                gear.dx = zbf_op_neg(gear.dx);  // turning takes a tick of its own
            else
                hedgehog_step(field, &gear);
        }
    }
};

class AiApi : public ::testing::Test {
  protected:
    FieldPtr field{create_empty_game_field(1024, 512)};
    uint32_t ammo[ZBF_AMMO_TYPE_COUNT] = {};

    void solid(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) land_set(field.get(), x, y, kLand);
    }
    void flat() { solid(0, kFloor, 1023, 511); }

    AiPtr planner(const TGear& g, bool with_target = true) {
        AiPtr ai(create_ai(field.get()));
        ai_add_team_hedgehog(ai.get(), &g, ammo);
        if (with_target) {
            ai_add_target(ai.get(), 800, kStanding, 100, 9, 1.0f);
            ai_add_target(ai.get(), 150, kStanding, -100, 9, 1.0f);
        }
        return ai;
    }

    // Plays the plan to its end; returns every non-empty text in order.
    std::vector<std::string> play(AI* ai, Driver& d) {
        std::vector<std::string> texts;
        ShortString out;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        for (int t = 0; t < 200000 && ai_have_plan(ai); ++t) {
            ai_get_action(ai, &d.gear, &out);
            const std::string text = text_of(out);
            if (!text.empty()) {
                texts.push_back(text);
                d.apply(text);
            }
            d.tick();
        }
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string outp = testing::internal::GetCapturedStdout();
        if (std::getenv("ZBF_TEST_VERBOSE")) std::fprintf(stderr, "%s\n%s\n", err.c_str(), outp.c_str());
        return texts;
    }

    void think(AI* ai) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        ai_think(ai);
        const std::string err = testing::internal::GetCapturedStderr();
        if (std::getenv("ZBF_TEST_VERBOSE")) std::fprintf(stderr, "%s\n", err.c_str());
        testing::internal::GetCapturedStdout();
    }
};

}  // namespace

TEST_F(AiApi, NoPlanMeansEmptyActions) {
    AiPtr ai(create_ai(field.get()));
    ShortString out;
    std::memset(&out, 0x55, sizeof out);
    const TGear g = hog_at(100, kStanding);
    ai_get_action(ai.get(), &g, &out);
    EXPECT_EQ(out.length, 0);
    for (unsigned char c : out.text) ASSERT_EQ(c, 0);
    think(ai.get());  // no team
    EXPECT_FALSE(ai_have_plan(ai.get()));
}

TEST_F(AiApi, NoPlanWithoutTargetsOrAmmunition) {
    flat();
    const TGear g = hog_at(300, kStanding);
    ammo[kBazooka] = 1;
    AiPtr no_targets = planner(g, false);
    think(no_targets.get());
    EXPECT_FALSE(ai_have_plan(no_targets.get()));

    ammo[kBazooka] = 0;
    ammo[1] = 5;  // grenades have no test
    AiPtr no_bazooka = planner(g);
    think(no_bazooka.get());
    EXPECT_FALSE(ai_have_plan(no_bazooka.get()));

    // Targets cleared after adding: the planner forgets them.
    ammo[kBazooka] = 1;
    AiPtr cleared = planner(g);
    ai_clear_targets(cleared.get());
    think(cleared.get());
    EXPECT_FALSE(ai_have_plan(cleared.get()));
}

// The whole plan plays out on the caller's record: the hedgehog reaches every checked place,
// selects the bazooka, aims, presses and releases the attack, and the plan is then used up.
TEST_F(AiApi, PlanOnFlatGroundEndsInAnAttack) {
    flat();
    solid(420, kFloor - 40, 440, kFloor - 1);  // something to jump over
    ammo[kBazooka] = 1;
    const TGear g = hog_at(300, kStanding);
    AiPtr ai = planner(g);
    think(ai.get());
    ASSERT_TRUE(ai_have_plan(ai.get()));

    Driver d{field.get(), g, false, false, false, false, false, {}, 0};
    const std::vector<std::string> texts = play(ai.get(), d);
    EXPECT_FALSE(ai_have_plan(ai.get()));
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(d.weapon, std::string(1, char(kBazooka)));
    EXPECT_EQ(d.fired, 1) << "every check passed and the attack was released";
    EXPECT_EQ(texts.back(), "/-attack");
    EXPECT_EQ(texts[texts.size() - 2], "/+attack");

    ShortString out;
    ai_get_action(ai.get(), &d.gear, &out);
    EXPECT_EQ(out.length, 0);
}

TEST_F(AiApi, HedgehogElsewhereDropsThePlan) {
    flat();
    ammo[kBazooka] = 1;
    const TGear g = hog_at(300, kStanding);
    AiPtr ai = planner(g);
    think(ai.get());
    ASSERT_TRUE(ai_have_plan(ai.get()));
    // The caller's hedgehog never moves: the first check fails and the plan is gone.
    TGear stuck = hog_at(50, kStanding);
    ShortString out;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (int t = 0; t < 5000 && ai_have_plan(ai.get()); ++t) ai_get_action(ai.get(), &stuck, &out);
    testing::internal::GetCapturedStderr();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ai_have_plan(ai.get()));
    EXPECT_NE(printed.find("expect ("), std::string::npos);
    EXPECT_NE(printed.find("gear (50, 391)"), std::string::npos);
}

TEST_F(AiApi, SameInputsGiveTheSameActions) {
    flat();
    solid(420, kFloor - 40, 440, kFloor - 1);
    ammo[kBazooka] = 2;
    const TGear g = hog_at(300, kStanding);
    std::vector<std::string> runs[2];
    for (auto& texts : runs) {
        AiPtr ai = planner(g);
        ai_add_target(ai.get(), 60, kStanding, 30, 9, 1.0f);
        think(ai.get());
        ASSERT_TRUE(ai_have_plan(ai.get()));
        Driver d{field.get(), g, false, false, false, false, false, {}, 0};
        texts = play(ai.get(), d);
    }
    EXPECT_EQ(runs[0], runs[1]);

    // Thinking again on the same planner replaces the plan with the same one.
    AiPtr ai = planner(g);
    ai_add_target(ai.get(), 60, kStanding, 30, 9, 1.0f);
    think(ai.get());
    think(ai.get());
    Driver d{field.get(), g, false, false, false, false, false, {}, 0};
    EXPECT_EQ(play(ai.get(), d), runs[0]);
}

// The ammo counts are read up to the last ammo type and no further: they end right before a page
// the process may not touch, so a single byte read past them would crash the test.
TEST_F(AiApi, AmmoCountsAreReadUpToTheirEndOnly) {
    flat();
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    void* pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(mprotect(static_cast<char*>(pages) + page, page, PROT_NONE), 0);
    auto* counts = reinterpret_cast<uint32_t*>(static_cast<char*>(pages) + page) - ZBF_AMMO_TYPE_COUNT;
    std::memset(counts, 0, ZBF_AMMO_TYPE_COUNT * sizeof(uint32_t));
    counts[kBazooka] = 1;

    const TGear g = hog_at(300, kStanding);
    AiPtr ai(create_ai(field.get()));
    ai_add_team_hedgehog(ai.get(), &g, counts);
    ai_add_target(ai.get(), 800, kStanding, 100, 9, 1.0f);
    counts[kBazooka] = 0;  // the planner works on its own copy
    think(ai.get());
    EXPECT_TRUE(ai_have_plan(ai.get()));
    munmap(pages, 2 * page);
}
