// The boss script: entry, dialog, the halves of each phase with their
// results, the end of the fight, and the rings.
#include <gtest/gtest.h>

#include <cmath>

#include "stage_helpers.h"
#include "world/boss_path.h"
#include "world/effect_pool.h"

namespace {

using namespace stage_test;

// Builds a card with the given time, one action {1, 100, 0} and the given effects, and stores it
// in the global `spellcards` map under `name`, replacing any card of that name. The returned raw
// pointer stays valid only while the map holds that card.
Spellcard* add_card(const std::string& name, int32_t time_ms,
                    std::vector<Spell_Effect> effects = {}) {
    auto card = std::make_unique<Spellcard>();
    card->time = time_ms;
    card->actions.push_back({1, 100, 0});
    card->effects = std::move(effects);
    // The pointer is taken before the move, because `card` is empty afterwards.
    Spellcard* raw = card.get();
    spellcards[name] = std::move(card);
    return raw;
}

// Every phase gets the same hit points (300 for the normal attack, 400 for the spell) and the same
// start at 200;120, so tests can check `boss_hp` and the position against fixed numbers. Only the
// price differs.
Spellcard_Entry phase(const Spellcard* attack, const Spellcard* spell, int32_t price) {
    Spellcard_Entry p;
    p.hp_nonspell = 300;
    p.hp_spell = 400;
    p.price = price;
    p.nonspell_card = attack;
    p.spell_card = spell;
    p.start_x = 200;
    p.start_y = 120;
    p.start_speed = 0.2f;
    p.start_wait = 100;
    return p;
}

// The fixture points the stage globals at its own presentation and sound sink. TearDown clears
// them so no later test sees pointers to members that are gone.
class Boss_Test : public ::testing::Test {
protected:
    Fake_Presentation show;
    Recording_Sound_Sink sink;
    Spellcard* attack = nullptr;
    Spellcard* spell = nullptr;

    void SetUp() override {
        reset_stage_globals();
        stage_presentation = &show;
        installed_sound_sink = &sink;
        // The attack card carries one ring effect with id 1. The spell card carries ids 2 and 1,
        // so ring 1 appears on both cards.
        attack = add_card("attack", 3000, {{0, 1, 80, 6, 0.05f}});
        spell = add_card("spell", 2000, {{0, 2, 120, 8, 0.05f}, {1, 1, 0, 0, 0}});
    }
    void TearDown() override {
        stage_presentation = nullptr;
        installed_sound_sink = nullptr;
    }

    // Builds a boss above the field (y -40) moving down, with `phases` phases priced 5000, 10000
    // and so on. It returns the last boss in the active list after `create_boss`, never the local
    // `t`, which dies at the end of the call.
    EnemyBoss& make_boss(int phases, const std::string& name = "kedama") {
        EnemyBoss t;
        t.x = t.prev_x = 200;
        t.y = t.prev_y = -40;
        t.dir_y = 1;
        t.speed = 0.12f;
        t.is_boss = 1;
        t.name = name;
        t.path = get_enemy_path("enemy_boss0");
        for (int i = 0; i < phases; ++i) t.phases.push_back(phase(attack, spell, 5000 * (i + 1)));
        t.shot_count = static_cast<uint8_t>(phases);
        create_boss(t);
        boss_active = 1;
        return static_cast<EnemyBoss&>(*enemy_lists.active.back());
    }

    // One frame of the boss path. A false return from `update` sets `alive` to 0, which ends the
    // boss.
    void step(EnemyBoss& b, float dt = 16) { b.alive = b.path->update(b, dt) ? 1 : 0; }

    // State 20 is the running attack: FightRunsThroughItsStates ends there with
    // `spellcard_running` set. The 2000-frame bound turns a stuck path into a failed assert
    // instead of a hang.
    void run_to_attack(EnemyBoss& b) {
        for (int i = 0; i < 2000 && b.path_state != 20; ++i) step(b);
        ASSERT_EQ(b.path_state, 20);
    }

    // Phase results are shown as effects at 224;240. Their values in creation order form the
    // record of each half's outcome.
    std::vector<int32_t> result_values() {
        std::vector<int32_t> v;
        for (const Effect& e : effect_pool)
            if (e.x == 224.0f && e.y == 240.0f) v.push_back(e.value);
        return v;
    }
};

// In frames of 10 ms the entry keeps its speed of 0.12 (or stands at 0) and stops at y 170. The
// second boss, at y 130 with a 16 ms frame, is braked once: 0.12 × 0.9625 = 0.1155.
TEST_F(Boss_Test, EntryBrakesOnlyAboveTenMilliseconds) {
    EnemyBoss& b = make_boss(1);
    while (b.path_state <= 1) {
        EXPECT_NEAR(b.speed == 0 ? 0.12f : b.speed, 0.12f, 1e-6f);
        step(b, 10);
    }
    EXPECT_EQ(b.y, 170.0f);
    EXPECT_EQ(b.ring_x, b.x);
    EnemyBoss& c = make_boss(1);
    c.y = 130;
    step(c, 16);
    EXPECT_FLOAT_EQ(c.speed, 0.12f * 0.9625f);
}

TEST_F(Boss_Test, FightRunsThroughItsStates) {
    EnemyBoss& b = make_boss(1);
    b.has_dialog = 1;
    b.dialog_name = "talk";
    std::vector<int> states;
    for (int i = 0; i < 2000 && b.path_state != 20; ++i) {
        if (states.empty() || states.back() != b.path_state) states.push_back(b.path_state);
        step(b);
        if (dialog_active) {
            dialog_active = 0;  // the dialog ends
        }
    }
    states.push_back(b.path_state);
    EXPECT_EQ(states, (std::vector<int>{0, 1, 10, 11, 30, 31, 20}));
    // The dialog is shown under its name with `_rus` appended.
    EXPECT_EQ(show.dialogs, std::vector<std::string>{"talk_rus"});
    EXPECT_EQ(b.boss_hp, 300);
    EXPECT_EQ(b.half, 0);
    EXPECT_EQ(spellcard_running, 1);
    EXPECT_FLOAT_EQ(b.x, 200.0f);
    EXPECT_FLOAT_EQ(b.y, 120.0f);
    EXPECT_EQ(b.ring_count, 1);
    // The banner shows as an effect with value 1 at 32;36.
    bool banner = false;
    for (const Effect& e : effect_pool)
        banner = banner || (e.x == 32.0f && e.y == 36.0f && e.value == 1);
    EXPECT_TRUE(banner);
}

// Two phases. Beating the normal half gives no result and moves to the spell half. Beating the
// spell without a bomb pays phase 0's price of 5000 and ends the phase. Timing out the next normal
// half shows 0. Beating the last spell after a bomb pays nothing, and since it is the last phase,
// the boss dies.
TEST_F(Boss_Test, HalfResultsAndTheSpellBonus) {
    EnemyBoss& b = make_boss(2);
    run_to_attack(b);
    b.boss_hp = 0;  // normal attack beaten: no result effect
    step(b);
    EXPECT_TRUE(result_values().empty());
    EXPECT_EQ(b.half, 1);
    EXPECT_EQ(spellcard_running, 0);
    run_to_attack(b);
    EXPECT_EQ(b.boss_hp, 400);
    EXPECT_EQ(b.name_effect->alive, 1);
    EXPECT_EQ(show.fades, std::vector<std::string>{"in rimea_back_1"});
    uint32_t score = player.score;
    b.boss_hp = 0;  // spell beaten without a bomb: the price
    step(b);
    EXPECT_EQ(player.score, score + 5000);
    EXPECT_EQ(result_values(), std::vector<int32_t>{5000});
    EXPECT_EQ(b.name_effect->alive, 0);
    EXPECT_EQ(show.fades.back(), "out rimea_back_1");
    EXPECT_EQ(b.phase, 1);
    EXPECT_EQ(b.half, 0);
    run_to_attack(b);
    b.time_limit = 1;  // normal attack timed out: result 0
    step(b);
    EXPECT_EQ(result_values(), (std::vector<int32_t>{5000, 0}));
    run_to_attack(b);
    player.bombed_in_spellcard = 1;
    b.boss_hp = 0;  // spell beaten after a bomb: no price
    score = player.score;
    step(b);
    EXPECT_EQ(player.score, score);
    EXPECT_EQ(result_values(), (std::vector<int32_t>{5000, 0, 0}));
    EXPECT_EQ(b.alive, 0);
    EXPECT_EQ(b.dying, 1);
    EXPECT_EQ(boss_active, 0);
}

// SetUp is called again for each case to reset the globals. A boss named "kedama" dies when its
// last card times out. A "noname" boss instead turns away from the point 280;600 in state 40 and
// flies off until it leaves above y 16, without dying.
TEST_F(Boss_Test, LastCardTimingOutEndsTheFight) {
    struct Case {
        const char* name;
        bool dies;
    };
    for (Case c : {Case{"kedama", true}, Case{"noname", false}}) {
        SetUp();
        EnemyBoss& b = make_boss(1, c.name);
        run_to_attack(b);
        b.boss_hp = 0;
        step(b);
        run_to_attack(b);
        b.time_limit = 1;
        // A speed is set before the timeout, so the direction and the flight can be checked.
        b.speed = 0.3f;
        step(b);
        EXPECT_EQ(boss_active, 0) << c.name;
        EXPECT_EQ(result_values(), std::vector<int32_t>{0}) << c.name;
        if (c.dies) {
            EXPECT_EQ(b.alive, 0);
            EXPECT_EQ(b.dying, 1);
            continue;
        }
        EXPECT_EQ(b.path_state, 40);
        sdk::Vec2f away = sdk::Vec2f(b.x - 280, b.y - 600).normalized();
        EXPECT_FLOAT_EQ(b.dir_x, away.x);
        EXPECT_FLOAT_EQ(b.dir_y, away.y);
        int frames = 0;
        while (b.alive && frames++ < 1000) step(b);
        EXPECT_EQ(b.alive, 0);
        EXPECT_EQ(b.dying, 0);
        EXPECT_LE(b.y, 16.0f);
    }
}

// With a start speed of 0, the move from state 30 puts the boss on 200;120 within a single frame.
TEST_F(Boss_Test, PhaseWithoutStartSpeedPlacesTheBossAtOnce) {
    EnemyBoss& b = make_boss(1);
    b.phases[0].start_speed = 0;
    for (int i = 0; i < 200 && b.path_state != 30; ++i) step(b);
    ASSERT_EQ(b.path_state, 30);
    step(b);
    EXPECT_EQ(b.path_state, 31);
    EXPECT_EQ(b.x, 200.0f);
    EXPECT_EQ(b.y, 120.0f);
}

// A move to the phase start that takes no time has arrived, also in a frame
// of step 0, which must not divide 0 by 0 and lose the boss and its rings.
TEST_F(Boss_Test, MoveOfNoTimeArrivesInAFrameOfStepZero) {
    struct Case {
        float start_y;
        float start_speed;
    };
    const Case cases[] = {{120, 0}, {170, 0.2f}};  // no speed; already there (y 170)
    for (const Case& c : cases) {
        EnemyBoss& b = make_boss(1);
        b.phases[0].start_y = c.start_y;
        b.phases[0].start_speed = c.start_speed;
        for (int i = 0; i < 200 && b.path_state != 30; ++i) step(b);
        ASSERT_EQ(b.path_state, 30);
        // This is the frame of 0 ms that the comment above the test describes.
        step(b, 0);
        EXPECT_EQ(b.path_state, 31) << c.start_y;
        EXPECT_EQ(b.x, 200.0f) << c.start_y;
        EXPECT_EQ(b.y, c.start_y) << c.start_y;
        step(b);
        // The rings follow the boss, so their position must stay a real number after the frame
        // that follows.
        EXPECT_TRUE(std::isfinite(b.ring_x) && std::isfinite(b.ring_y)) << c.start_y;
    }
}

// The boss's clocks count frames of 16 and 17 ms up to the longest time its
// moves and waits may take: the longest wait that loads ends in steady
// frames of either, and in a mix. The clock is set a few frames short of it:
// counting there from 0 would take 74 hours of frames. At the limit itself a
// frame of 16 ms no longer counts, so a wait that long could last for ever.
TEST_F(Boss_Test, TheLongestWaitThatLoadsEndsInTheGamesFrames) {
    // `longest` is the largest float below `boss_longest_time`. The next assert shows that 16 ms
    // added at the limit itself is lost to rounding.
    const float longest = std::nextafter(boss_longest_time, 0.0f);
    EXPECT_EQ(boss_longest_time + 16.0f, boss_longest_time);
    for (int frames : {0, 1, 2}) {  // 16 ms, 17 ms, 16 and 17 in turn
        EnemyBoss& b = make_boss(1);
        b.phases[0].start_wait = longest;
        for (int i = 0; i < 2000 && b.path_state != 31; ++i) step(b);
        ASSERT_EQ(b.path_state, 31);
        // Starting 160 ms short is ten frames of 16 ms. The bound of 20 steps leaves room for
        // frames of 17 ms and for the mixed run, where `i % 2` alternates 16 and 17.
        b.action_clock = longest - 160.0f;
        for (int i = 0; i < 20 && b.path_state == 31; ++i)
            step(b, frames == 0 ? 16.0f : frames == 1 ? 17.0f : 16.0f + static_cast<float>(i % 2));
        EXPECT_EQ(b.path_state, 20)
            << "frames " << frames << ": the clock stands at " << b.action_clock;
    }
}

// Ring ids in use before the card, the card's ring ids, and the expected ring frames and states
// afterwards.
struct Ring_Case {
    std::vector<int32_t> in_use;
    std::vector<int32_t> card;
    std::vector<int32_t> frames;  // rings afterwards, by frame
    std::vector<int32_t> states;
};

// Per the cases: ids new to the card are appended with state 0, ids kept by the card get state 2,
// and rings the card lacks get state 3 with a target of 600. Only eight rings fit, so a card with
// nine ids keeps the first eight.
TEST(Boss_Rings, CardsAddRelocateAndRemoveRings) {
    const Ring_Case cases[] = {
        {{1, 2}, {3, 4}, {1, 2, 3, 4}, {3, 3, 0, 0}},
        {{1, 2}, {}, {1, 2}, {3, 3}},
        {{5, 5}, {5}, {5, 5}, {2, 2}},
        {{}, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {{}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {{1, 2, 3}, {2}, {1, 2, 3}, {3, 2, 3}},
    };
    for (const Ring_Case& c : cases) {
        EnemyBoss b;
        for (int32_t id : c.in_use) {
            b.ring_frame[b.ring_count] = id;
            b.ring_state[b.ring_count++] = 1;
        }
        Spellcard card;
        for (int32_t id : c.card) card.effects.push_back({0, id, 100, 5, 0.1f});
        apply_boss_rings(b, card);
        // Only the first `ring_count` slots of the ring arrays are compared.
        std::vector<int32_t> frames(b.ring_frame, b.ring_frame + b.ring_count);
        std::vector<int32_t> states(b.ring_state, b.ring_state + b.ring_count);
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(states, c.states);
        for (int32_t i = 0; i < b.ring_count; ++i) {
            if (b.ring_state[i] == 3) {
                EXPECT_EQ(b.ring_target[i], 600.0f);
            }
            if (b.ring_state[i] == 0) {
                EXPECT_EQ(b.ring_radius[i], 10.0f);
                EXPECT_FLOAT_EQ(b.ring_alpha[i], 0.01f);
                EXPECT_EQ(b.ring_target[i], 100.0f);
            }
        }
    }
}

}  // namespace
