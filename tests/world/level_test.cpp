// The stage script: loading "levels.xml" (and refusing what cannot run) and
// running the events on the stage clock.
#include "world/level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "stage_helpers.h"
#include "world/appearances.h"
#include "world/boss_entry.h"
#include "world/boss_path.h"

namespace {

using namespace stage_test;

std::string level_text(const std::string& events) {
    return "<resources><level name=\"testlevel\">" + events + "</level></resources>";
}

std::string enemy_event(float time, const std::string& params = "100;0;90;90;60;60;10;0;5;100;1",
                        const std::string& path = "enemy_straight", const std::string& shots = "",
                        const std::string& render = "enemy_fairy1") {
    return "<event time=\"" + std::to_string(time) + "\" name=\"enemy\"><params>" + params +
           "</params><path>" + path + "</path><render>" + render + "</render><shots>" + shots +
           "</shots></event>";
}

std::string boss_event(float time, int phases, const std::string& card = "card_a", int written = -1,
                       const std::string& params = "160;-40;90;90;120;120;24;0;1000;0;0",
                       const std::string& start_speed = "150") {
    std::string e = "<event time=\"" + std::to_string(time) + "\" name=\"boss\"><params>" + params +
                    "</params>"
                    "<path>enemy_boss0</path><render>enemy_boss1</render><shots>" +
                    std::to_string(phases) + "</shots><name>kedama</name><dialog>talk</dialog>";
    if (written < 0) written = phases;
    for (int i = 1; i <= written; ++i)
        e += "<spellcard" + std::to_string(i) + "><spell>" + card +
             "</spell><nonspell>card_a</nonspell><hp_nonspell>" + std::to_string(100 * i) +
             "</hp_nonspell><hp_spell>200</hp_spell><price>1000</price>"
             "<start_position>100;120</start_position><start_speed>" +
             start_speed + "</start_speed><start_wait>100</start_wait></spellcard" +
             std::to_string(i) + ">";
    return e + "</event>";
}

void load(const std::string& events) {
    load_level(document_from_text(level_text(events), "levels.xml"), "testlevel");
}

class Level_Test : public ::testing::Test {
protected:
    Recording_Sound_Sink sink;
    void SetUp() override {
        reset_stage_globals();
        installed_sound_sink = &sink;
        auto card = std::make_unique<Spellcard>();
        card->time = 5000;
        card->actions.push_back({1, 100, 0});
        spellcards["card_a"] = std::move(card);
    }
    void TearDown() override {
        installed_sound_sink = nullptr;
        stage_presentation = nullptr;
        level_requires_appearances = false;
        set_appearance_lookups({});
    }
};

TEST_F(Level_Test, RefusesDataThatCannotRun) {
    std::string many_shots;
    for (int i = 0; i < 65; ++i) many_shots += (i ? "," : "") + std::string("1;100;300020");
    std::string huge_boss = boss_event(300, 1);
    huge_boss.replace(huge_boss.find("<shots>1</shots>"), 16, "<shots>3000000000</shots>");
    struct Case {
        std::string events;
        std::string message;
    };
    const Case cases[] = {
        {enemy_event(100, "1;2;3;4;5;6;7;8;9"),
         "event 0 (time 100): 'params' has 9 values, 11 needed: '1;2;3;4;5;6;7;8;9'"},
        {enemy_event(100, "1;2;3;4;5;6;7;8;9;10;11", "enemy_straight", many_shots),
         "'shots' has 65 entries, at most 64 fit"},
        {enemy_event(100, "1;2;3;4;5;6;7;8;9;10;11", "enemy_straight", "1;100"),
         "shot '1;100' needs trigger;threshold;code"},
        {enemy_event(50) + enemy_event(100, "1;2;3;4;5;6;7;8;9;10;11", "enemy_nowhere"),
         "event 1 (time 100): 'path' names 'enemy_nowhere', which is no registered enemy path"},
        {boss_event(300, 1, "no_card"),
         "spellcard1: 'spell' names the spell card 'no_card', which is not loaded"},
        {boss_event(300, 2, "card_a", 1), "): Xpath did not match any node: spellcard2"},
        {boss_event(300, 0), "a boss needs at least one phase"},
        {huge_boss, "a boss has at most 127 phases, 'shots' asks for 3000000000"},
    };
    for (const Case& c : cases) {
        try {
            load(c.events);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const sdk::Exception& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("levels.xml: level 'testlevel', event "), std::string::npos)
                << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
        EXPECT_TRUE(level_events.empty());
        EXPECT_TRUE(boss_spellcards.empty());
    }
}

TEST_F(Level_Test, RefusesUnknownLooksOnceLooksAreInstalled) {
    static char fairy = 0;
    Appearance_Lookups lookups;
    lookups.enemy = [](const std::string& name) {
        return name == "enemy_fairy1" ? reinterpret_cast<Enemy_Appearance*>(&fairy) : nullptr;
    };
    set_appearance_lookups(lookups);
    level_requires_appearances = true;
    load(enemy_event(100));
    ASSERT_EQ(level_events.size(), 1u);
    EXPECT_EQ(level_events[0].appearance, reinterpret_cast<Enemy_Appearance*>(&fairy));
    EXPECT_THROW(
        load(enemy_event(100, "1;2;3;4;5;6;7;8;9;10;11", "enemy_straight", "", "enemy_ghost")),
        sdk::Exception);
    level_requires_appearances = false;
    EXPECT_NO_THROW(
        load(enemy_event(100, "1;2;3;4;5;6;7;8;9;10;11", "enemy_straight", "", "enemy_ghost")));
}

TEST_F(Level_Test, ReadsEnemyEvents) {
    load(enemy_event(100, "10;20;90;45;60;120;6;3;40;250;2", "enemy_straight",
                     " 1;300;300020, 3;10;500040 \n") +
         "<event time=\"50\" name=\"dance\"/>");
    ASSERT_EQ(level_events.size(), 1u);
    const Level_Event& e = level_events[0];
    EXPECT_EQ(e.type, event_enemy);
    EXPECT_FLOAT_EQ(e.x, 42.0f);
    EXPECT_FLOAT_EQ(e.y, 20.0f);
    EXPECT_FLOAT_EQ(e.base_speed, 0.06f);
    EXPECT_FLOAT_EQ(e.speed, 0.12f);
    EXPECT_FLOAT_EQ(e.radius, 6.0f);
    EXPECT_EQ(e.colour, 3);
    EXPECT_EQ(e.hp, 40);
    EXPECT_EQ(e.price, 250);
    EXPECT_EQ(e.drop, 2);
    ASSERT_EQ(e.shot_count, 2);
    EXPECT_EQ(e.shots[0].trigger, 1);
    EXPECT_EQ(e.shots[0].threshold, 300);
    EXPECT_EQ(e.shots[0].code, 300020);
    EXPECT_EQ(e.shots[1].trigger, 3);
    EXPECT_EQ(e.path_strategy, get_enemy_path("enemy_straight"));
}

TEST_F(Level_Test, UnknownKindIsSkippedWithALogLine) {
    Log_Catcher log;
    load("<event time=\"50\" name=\"dance\"/>" + enemy_event(100));
    EXPECT_EQ(level_events.size(), 1u);
    EXPECT_TRUE(log.contains("event 0 (time 50): skipping the unknown kind 'dance'"));
}

TEST_F(Level_Test, EventAtTimeZeroRunsInTheFirstFrame) {
    load(enemy_event(0));
    process_level_events(16);
    EXPECT_EQ(enemy_lists.active_count, 1u);
}

TEST_F(Level_Test, LateEnemyStartsFurtherAlongWithFreshClocks) {
    load(enemy_event(100, "100;0;90;90;500;500;10;0;5;100;1"));
    process_level_events(140);
    ASSERT_EQ(enemy_lists.active_count, 1u);
    const Enemy& e = *enemy_lists.active[0];
    EXPECT_NEAR(e.y, 0.5f * 40.0f, 1e-4f);
    EXPECT_EQ(e.age, 0.0f);
    EXPECT_EQ(e.distance, 0.0f);
}

// An enemy whose lateness carries it past its stop depth stops there: it is
// never pulled back up the field, and it leaves after its wait.
TEST_F(Level_Test, LateEnemyPastItsStopStaysStopped) {
    struct Case {
        const char* path;
        float f1;  // stop depth below the field's top (16)
    };
    const Case cases[] = {
        {"enemy_stopgo_1s", 80},
        {"enemy_stopgo_1s", 0},
        {"enemy_wait_2s", 80},
        {"enemy_wait_2s", 0},
    };
    for (const Case& c : cases) {
        clear_enemies();
        float stop = 16.0f + c.f1;
        // 0.5 px/ms, due at 100 and run at 140: 20 px further on, past the stop.
        std::string params = "68;" + std::to_string(stop - 10.0f) + ";90;90;500;500;10;0;5;100;1";
        std::string event = enemy_event(100, params, c.path);
        event.insert(event.find("</event>"), "<f1>" + std::to_string(c.f1) + "</f1>");
        load(event);
        process_level_events(140);
        ASSERT_EQ(enemy_lists.active_count, 1u) << c.path;
        std::shared_ptr<Enemy> e = enemy_lists.active[0];
        EXPECT_FLOAT_EQ(e->y, stop) << c.path << " " << c.f1;
        float wait = c.path == std::string("enemy_stopgo_1s") ? 1000.0f : 2000.0f;
        for (float t = 0; t < wait; t += 16) {
            update_enemies(16);
            ASSERT_GE(e->y, stop) << c.path << " " << c.f1 << " at " << t << " ms";
        }
        for (int i = 0; i < 20; ++i) update_enemies(16);
        EXPECT_EQ(e->path_state, 30) << c.path << " " << c.f1 << ": leaves after its wait";
    }
}

// A boss whose late start already brings it to its stop line goes on to its
// fight from there, as one created in time does: it never waits on the line.
TEST_F(Level_Test, LateBossPastItsStopLineGoesOnToItsFight) {
    struct Case {
        const char* params;
        float lateness;
    };
    const Case cases[] = {
        {"160;170;90;90;120;120;24;0;1000;0;0", 5},       // on the line
        {"160;400;90;90;120;120;24;0;1000;0;0", 5},       // below it
        {"160;200;270;90;120;120;24;0;1000;0;0", 5},      // below it, heading up
        {"160;200;90;90;120;-120;24;0;1000;0;0", 5},      // below it, backwards
        {"160;-40;90;90;30000;30000;24;0;1000;0;0", 10},  // 300 px in its 10 ms of lateness
        {"160;-40;90;90;120;120;24;0;1000;0;0", 5},       // flies in
    };
    for (const Case& c : cases) {
        clear_enemies();
        load(boss_event(300, 1, "card_a", -1, c.params));
        process_level_events(300 + c.lateness);
        EnemyBoss* b = active_boss();
        ASSERT_NE(b, nullptr) << c.params;
        for (int i = 0; i < 1000 && b->path_state != 20; ++i) update_enemies(16);
        EXPECT_EQ(b->path_state, 20) << c.params;
        EXPECT_EQ(b->x, 132.0f) << c.params;  // at the phase's start
        EXPECT_EQ(b->y, 120.0f) << c.params;
    }
}

// Boss entries as the loader judges them and as the stage then moves them,
// frame by frame as a run does: its first frame of 0 to 17 ms, in which the
// boss of an event before its end is made late by the rest of it and then
// moves by the whole frame, then frames of 16 and 17 ms, steady, at 60 a
// second and in random mixes. A dialog that starts with the boss holds it
// for that first frame, lateness and all. An entry that loads arrives on its
// stop line in every one of them, never goes where no boss may be sent and
// stays within the x the loader judged it can reach; one that is refused
// misses its line in one of them, or goes there.
class Boss_Entries : public Level_Test {
protected:
    enum class End { arrives, misses, away };
    static constexpr int greedy = 5, furthest = 6;
    struct Frames {
        float first;  // the run's first frame
        // 0: 16 ms, 1: 17 ms, 2: 16, 17, 17 ms, 3 and 4: random, seeded by
        // it; `greedy`: of 16 and 17 ms, the one that takes x furthest for
        // the way down it makes; `furthest`: as greedy until the line is
        // near, then those that pass it furthest.
        int kind;
        bool dialog = false;
    };
    std::vector<Frames> all_frames() const {
        std::vector<Frames> all;
        for (float first : {0.0f, 1.0f, 9.0f, 16.0f, 17.0f})
            for (int kind = 0; kind <= furthest; ++kind) all.push_back({first, kind});
        for (int kind : {0, 1, 2, greedy}) all.push_back({17.0f, kind, true});
        return all;
    }

    // Of the plans of at most 24 more frames, j of 17 ms then 16 ms ones, the
    // next frame of the one that passes the line with x furthest out; 0
    // where none passes.
    static float furthest_past(const EnemyBoss& b) {
        const auto* path = static_cast<const Enemy_Path_Boss*>(b.path);
        float best = 0.0f;
        double most = -1.0;
        for (int j = 24; j >= 0; --j) {
            Enemy e = b;
            bool over = false;
            for (int i = 0; i < 24 && !over; ++i) over = path->entry_step(e, i < j ? 17.0f : 16.0f);
            if (!over) break;  // all 17 ms, the fastest, does not pass it: none does
            if (std::fabs(e.x) > most) {
                most = std::fabs(e.x);
                best = j > 0 ? 17.0f : 16.0f;
            }
        }
        return best;
    }

    static float planned(const Frames& frames, const EnemyBoss& b) {
        if (frames.kind == furthest)
            if (const float dt = furthest_past(b); dt > 0.0f) return dt;
        return greediest(b);
    }

    // The frame of 16 or 17 ms that takes the boss's x furthest for the way
    // down it makes, or, where both pass the line, furthest.
    static float greediest(const EnemyBoss& b) {
        const auto* path = static_cast<const Enemy_Path_Boss*>(b.path);
        float best = 16.0f;
        double most = -1.0;
        for (float dt : {16.0f, 17.0f}) {
            Enemy e = b;
            const bool over = path->entry_step(e, dt);
            const double across = std::fabs(static_cast<double>(e.x) - b.x);
            const double score = over ? 1e30 * (1.0 + across) : across / (e.y - b.y);
            if (score > most) most = score, best = dt;
        }
        return best;
    }

    Fake_Presentation show;

    // Plays the loaded level's boss in `frames` until its entry is over or
    // sure never to be: it went up, or steady frames left it as it was.
    // `x_least` and `x_most` take the x the boss reached on the way.
    End play(const Frames& frames, std::string& where, float& x_least, float& x_most) {
        clear_enemies();
        event_clock = 0.0f;
        next_event = 0;
        boss_active = 0;
        dialog_active = 0;
        stage_presentation = frames.dialog ? &show : nullptr;
        std::mt19937 random(static_cast<uint32_t>(frames.kind));
        for (long n = 0; n < 100000000; ++n) {
            EnemyBoss* before = active_boss();
            const float dt = n == 0             ? frames.first
                             : frames.kind == 0 ? 16.0f
                             : frames.kind == 1 ? 17.0f
                             : frames.kind == 2 ? (n % 3 == 0 ? 16.0f : 17.0f)
                             : frames.kind >= greedy && before
                                 ? planned(frames, *before)
                                 : (random() % 2 == 0 ? 16.0f : 17.0f);
            const float y = before ? before->y : 0.0f, speed = before ? before->speed : 0.0f;
            if (!boss_active && !dialog_active) process_level_events(dt);
            update_enemies(dt);
            dialog_active = 0;  // the dialog, if any, ends after a frame
            EnemyBoss* b = active_boss();
            if (!b) continue;
            x_least = before ? std::min(x_least, b->x) : b->x;
            x_most = before ? std::max(x_most, b->x) : b->x;
            auto ends = [&](End end) {
                where = "x " + sdk::float_to_text(b->x) + ", y " + sdk::float_to_text(b->y) +
                        " after " + std::to_string(n + 1) + " frames";
                return end;
            };
            if (!(std::fabs(b->x) < boss_position_limit)) return ends(End::away);
            if (Enemy_Path_Boss::entry_over(*b))
                return ends(b->y == line() ? End::arrives : End::misses);
            // Steady frames that leave it as it was leave it so for good.
            if (before && frames.kind <= 1 && n > 0 && !(b->y > y) && !(b->speed != speed))
                return ends(End::misses);
        }
        where = "the last frame";
        return End::misses;
    }

    float line() const {
        return dynamic_cast<Enemy_Path_Boss*>(get_enemy_path("enemy_boss0"))->stop_line();
    }

    // Loads the entry; a refused one is then forced past the loader.
    std::string load_entry(float time, float x, float y, float heading, float speed) {
        const std::string params = sdk::float_to_text(x) + ";" + sdk::float_to_text(y) + ";" +
                                   sdk::float_to_text(heading) + ";90;130;" +
                                   sdk::float_to_text(speed) + ";24;0;1000;0;0";
        auto dialog = [](float t) {
            return "<event time=\"" + std::to_string(t) +
                   "\" name=\"dialog\"><title>talk</title></event>";
        };
        std::string refusal;
        try {
            load(dialog(time) + boss_event(time, 1, "card_a", -1, params));
            return {};
        } catch (const sdk::Exception& e) {
            refusal = e.what();
        }
        load(dialog(0) + boss_event(0, 1));
        level_events[0].time = time;
        Level_Event& ev = level_events[1];
        ev.time = time;
        ev.x = x + play_field.left;
        ev.y = y;
        ev.heading = heading;
        ev.speed = speed / 1000.0f;
        return refusal;
    }

    // Judges one entry both ways; answers whether it loaded.
    bool check(float time, float x, float y, float heading, float speed) {
        const std::string entry = "time " + sdk::float_to_text(time) + ", " +
                                  sdk::float_to_text(x) + ";" + sdk::float_to_text(y) +
                                  " heading " + sdk::float_to_text(heading) + " speed " +
                                  sdk::float_to_text(speed) + " px/s";
        const std::string refusal = load_entry(time, x, y, heading, speed);
        const Level_Event& ev = level_events[1];
        const Entry_Judgement judged = judge_entry(
            *static_cast<const Enemy_Path_Boss*>(ev.path_strategy), event_template(ev), ev.time);
        std::string where;
        for (const Frames& frames : all_frames()) {
            float x_least = 0.0f, x_most = 0.0f;
            const End end = play(frames, where, x_least, x_most);
            if (refusal.empty()) {
                EXPECT_EQ(end, End::arrives)
                    << entry << ": loaded, but in frames " << frames.first << "/" << frames.kind
                    << (end == End::away ? " goes out of reach at " : " misses its line at ")
                    << where;
                EXPECT_TRUE(judged.x_low <= x_least && x_most <= judged.x_high)
                    << entry << ": loaded, but in frames " << frames.first << "/" << frames.kind
                    << " reaches x " << sdk::float_to_text(x_least) << " to "
                    << sdk::float_to_text(x_most) << ", outside the judged "
                    << sdk::float_to_text(static_cast<float>(judged.x_low)) << " to "
                    << sdk::float_to_text(static_cast<float>(judged.x_high)) << " (" << where
                    << ")";
            } else if (end != End::arrives)
                return false;
        }
        if (!refusal.empty())
            ADD_FAILURE() << entry << ": refused, but arrives in every frames: " << refusal;
        return refusal.empty();
    }
};

TEST_F(Boss_Entries, LoadExactlyWhenTheyArriveInTheGamesFrames) {
    int loaded = 0, refused = 0;
    // Before, at and after the run's first frame, a fraction of a ms before
    // its end, and later.
    for (float time : {-1000.0f, -1.0f, 0.0f, 16.999998f, 100.0f})
        // Above, in the brake, on and below the line.
        for (float y : {-40.0f, 150.0f, 170.0f, 170.5f, 200.0f})
            for (float heading = 0.0f; heading < 360.0f; heading += 30.0f)
                for (float speed : {-30000.0f, -1700.0f, -1000.0f, -130.0f, -51.0f, -50.0f, -40.0f,
                                    0.0f, 40.0f, 50.0f, 51.0f, 130.0f, 1000.0f, 1700.0f, 30000.0f})
                    (check(time, 192.0f, y, heading, speed) ? loaded : refused)++;
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

// Entries near the edges: far out, nearly level, slow and fast, at odd
// times, drawn at random from a fixed seed.
TEST_F(Boss_Entries, AtTheEdgesLoadExactlyWhenTheyArrive) {
    std::mt19937 random(20261212);
    auto between = [&](double a, double b) {
        return static_cast<float>(a + (b - a) * (random() / 4294967296.0));
    };
    int loaded = 0, refused = 0;
    for (int i = 0; i < 1000; ++i) {
        const float time = between(-2000.0, 200.0);
        const float x = random() % 2 == 0 ? between(-66000.0, 66000.0) : between(0.0, 400.0);
        const float y = random() % 2 == 0 ? between(-3000.0, 200.0) : between(100.0, 200.0);
        const float level = random() % 2 == 0 ? 0.0f : 180.0f;
        const float heading = random() % 2 == 0 ? between(0.0, 360.0) : level + between(-3.0, 3.0);
        const float speed = (random() % 2 == 0 ? 1.0f : -1.0f) * std::exp(between(3.0, 11.0));
        (check(time, x, y, heading, speed) ? loaded : refused)++;
    }
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

// The first steps, the lateness and the run's first frame, each round x on
// their own: where a steady frame's move rounds to nothing, x still moves
// by what they move it, though the way down is the same.
TEST_F(Boss_Entries, FirstStepsTakeXAsFarAsTheyMoveIt) {
    struct Case {
        float time, x, y, heading, speed;
    };
    const Case cases[] = {
        {-1000.0f, 65503.9f, -40.0f, 89.7f, 20.0f},        // to x 65536.0078 in its first frame
        {-3000000.0f, 65300.0f, -65000.0f, 89.7f, 20.0f},  // 314 px in its lateness
    };
    for (const Case& c : cases) EXPECT_FALSE(check(c.time, c.x, c.y, c.heading, c.speed));
}

// Entries as far out as the loader lets them go, from random starts near
// either end of the x a boss may be sent to, made late by events timed
// before the run: the furthest x that loads is found by halving, then
// played.
TEST_F(Boss_Entries, AsFarOutAsTheyLoadStayWithinReach) {
    std::mt19937 random(20261213);
    auto between = [&](double a, double b) {
        return static_cast<float>(a + (b - a) * (random() / 4294967296.0));
    };
    int searched = 0;
    for (int i = 0; i < 200; ++i) {
        const float side = random() % 2 == 0 ? 1.0f : -1.0f;
        const float time = -std::exp(between(0.0, 15.0));
        const float y = between(-3000.0, 160.0);
        const float heading = random() % 4 == 0 ? between(10.0, 170.0) : between(87.0, 93.0);
        const float speed = std::exp(between(std::log(10.0), std::log(3000.0)));
        auto loads = [&](float x) { return load_entry(time, x, y, heading, speed).empty(); };
        float in = side * between(55000.0, 65500.0), out = side * 66000.0f;
        if (!loads(in)) continue;
        while (std::nextafter(in, out) != out) {
            const float mid = in + (out - in) / 2.0f;
            (loads(mid) ? in : out) = mid;
        }
        EXPECT_TRUE(check(time, in, y, heading, speed));
        ++searched;
    }
    EXPECT_GT(searched, 100);
}

// A phase's move is timed across the box of the places the boss goes, its
// entry's judged end among them: an entry that ended outside that x would
// make a move that the loader let through outlast the clock that times it.
TEST_F(Boss_Entries, NoMoveFromTheEntryOutlastsItsClock) {
    // 105 px along x in its lateness, then 16000 frames down at 0.32 px that
    // each move x less than half its spacing there: the move to the phase's
    // start at 0.0743 px/s takes 269243360 ms, at 0.08 px/s 250059776 ms.
    const std::string entry = "20000;-65000;89.9;90;130;20;24;0;0;0;0";
    struct Case {
        const char* start_speed;
        bool loads;
    };
    for (const Case& c : {Case{"0.0743", false}, Case{"0.08", true}}) {
        try {
            load(boss_event(-3000000.0f, 1, "card_a", -1, entry, c.start_speed));
            EXPECT_TRUE(c.loads) << c.start_speed << " px/s loaded";
        } catch (const sdk::Exception& e) {
            EXPECT_FALSE(c.loads) << e.what();
            EXPECT_NE(std::string(e.what()).find("'start_speed' " + std::string(c.start_speed)),
                      std::string::npos)
                << e.what();
            continue;
        }
        for (const Frames& frames : {Frames{0.0f, 0}, Frames{17.0f, 1}, Frames{9.0f, greedy}}) {
            std::string where;
            float x_least = 0.0f, x_most = 0.0f;
            ASSERT_EQ(play(frames, where, x_least, x_most), End::arrives) << where;
            update_enemies(16.0f);
            const EnemyBoss* b = active_boss();
            ASSERT_NE(b, nullptr);
            EXPECT_LT(b->phase_offset, boss_longest_time)
                << c.start_speed << " px/s from " << where;
        }
    }
}

// The shortest lateness, of an event a fraction of a ms before the frame
// that makes it, does not brake: 1 / dt + 0.9 would multiply the speed
// 500000 times and fling the boss 840000 px along its heading.
TEST_F(Boss_Entries, AFractionOfAMsOfLatenessDoesNotFlingTheBoss) {
    load(boss_event(16.999998f, 1, "card_a", -1, "160;150;10;90;130;100;24;0;0;0;0"));
    process_level_events(17.0f);
    EnemyBoss* b = active_boss();
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->speed, 0.1f);
    for (int i = 0; i < 1000 && !Enemy_Path_Boss::entry_over(*b); ++i) update_enemies(16.0f);
    EXPECT_TRUE(Enemy_Path_Boss::entry_over(*b));
    EXPECT_LT(b->x, 400.0f);
}

// The stage clock, a float, stops counting where a frame's step no longer
// changes it: a boss timed later is never made, so its entry is not judged.
TEST_F(Boss_Entries, ABossTheClockNeverReachesIsNotJudged) {
    const float limit = stage_clock_limit();
    EXPECT_EQ(limit + static_cast<float>(longest_game_step), limit);
    EXPECT_NE(limit / 2 + static_cast<float>(longest_game_step), limit / 2);
    EXPECT_NO_THROW(load(boss_event(limit, 1, "card_a", -1, "192;-40;0;90;130;130;24;0;0;0;0")));
    EXPECT_THROW(load(boss_event(limit / 2, 1, "card_a", -1, "192;-40;0;90;130;130;24;0;0;0;0")),
                 sdk::Exception);
}

TEST_F(Level_Test, WaitHoldsTheClockLessItsLateness) {
    load(enemy_event(1000) + "<event time=\"1000\" name=\"wait\"><time>1000</time></event>" +
         enemy_event(1005));
    process_level_events(1010);
    EXPECT_EQ(event_waiting, 1);
    EXPECT_EQ(event_clock, 1000.0f);
    EXPECT_EQ(enemy_lists.active_count, 0u);  // the enemy of the wait's time waits too
    for (int i = 0; i < 99; ++i) process_level_events(10);
    EXPECT_EQ(event_clock, 1000.0f);
    EXPECT_EQ(enemy_lists.active_count, 0u);
    process_level_events(10);
    EXPECT_EQ(event_waiting, 0);
    EXPECT_EQ(event_clock, 1010.0f);
    EXPECT_EQ(enemy_lists.active_count, 2u);
}

TEST_F(Level_Test, EventsOfOneTimeRunInOneFrame) {
    load(enemy_event(100) + enemy_event(100) + "<event time=\"100\" name=\"level_end\"/>");
    process_level_events(101);
    EXPECT_EQ(enemy_lists.active_count, 2u);
    EXPECT_EQ(stage_clear, 1);
    EXPECT_EQ(next_event, 3u);
    process_level_events(16);  // nothing left: the clock stands
    EXPECT_EQ(event_clock, 101.0f);
}

TEST_F(Level_Test, BossEventReadsItsPhasesAndStartsTheFight) {
    load(boss_event(100, 3));
    load(boss_event(100, 3));  // loading again does not add phases
    ASSERT_EQ(boss_spellcards["kedama"].size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(boss_spellcards["kedama"][i].hp_nonspell, 100 * (i + 1));
    const Spellcard_Entry& p = boss_spellcards["kedama"][0];
    EXPECT_FLOAT_EQ(p.start_x, 132.0f);
    EXPECT_FLOAT_EQ(p.start_speed, 0.15f);
    EXPECT_EQ(p.spell_card, spellcards["card_a"].get());
    process_level_events(101);
    EXPECT_EQ(boss_active, 1);
    EXPECT_EQ(sink.music, std::vector<std::string>{"stop"});
    EnemyBoss* b = active_boss();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->phases.size(), 3u);
    EXPECT_EQ(b->shot_count, 3);
    EXPECT_EQ(b->name, "kedama");
    EXPECT_EQ(b->dialog_name, "talk");
    EXPECT_EQ(b->has_dialog, 1);
}

TEST_F(Level_Test, MusicStartStopsTheTrackFirst) {
    load(
        "<event time=\"0\" name=\"music_start\"><title>01_stage</title></event>"
        "<event time=\"50\" name=\"music_stop\"/>");
    process_level_events(16);
    process_level_events(40);
    EXPECT_EQ(sink.music, (std::vector<std::string>{"stop", "play 01_stage", "stop"}));
}

TEST_F(Level_Test, DialogEventNeedsAPresentation) {
    load(
        "<event time=\"0\" name=\"dialog\"><title>intro</title></event>"
        "<event time=\"1\" name=\"dialog\"><title>outro</title></event>");
    process_level_events(16);
    EXPECT_EQ(dialog_active, 0);  // headless: nobody could end it
    Fake_Presentation show;
    stage_presentation = &show;
    language = 1;
    load("<event time=\"0\" name=\"dialog\"><title>intro</title></event>");
    process_level_events(16);
    language = 0;
    EXPECT_EQ(dialog_active, 1);
    EXPECT_EQ(show.dialogs, std::vector<std::string>{"intro_jap"});
}

}  // namespace
