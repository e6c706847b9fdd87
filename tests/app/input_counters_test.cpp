/*
 * Checks how Input_Counters turns key presses, gamepad buttons, stick moves and hat values into
 * counters, given the screen state number with each event. Each test feeds events to a fresh or
 * cleared Input_Counters and reads its public count fields. The gamepad and stick tests set the
 * global button and dead_zone settings they read, and only button_bomb is put back.
 */
#include "app/input_counters.h"

#include <gtest/gtest.h>

#include "world/settings.h"

namespace {

namespace k = shell_keys;

// Which counters one key press raises: ok, up, down, left, right, escape, cancel.
struct Raised {
    int ok, up, down, left, right, escape, cancel;
    bool operator==(const Raised&) const = default;
};

// A fresh Input_Counters per call, so the result holds this one press only; the fullscreen,
// screenshot and resize counters are not part of it.
Raised press(int32_t state, int key) {
    Input_Counters c;
    c.on_key_down(state, key);
    return {c.count_ok,    c.count_up,     c.count_down,  c.count_left,
            c.count_right, c.count_escape, c.count_cancel};
}

// Rows worth noting: x raises escape in states 5 and 9, cancel in 1001 and 1500, nothing in 200;
// escape raises escape in 300 but nothing in 2 or 6.
TEST(Input_Counters, KeyTableByScreenState) {
    struct Case {
        int32_t state;
        int key;
        Raised raised;
    };
    const Case cases[] = {
        {2, k::z, {1, 0, 0, 0, 0, 0, 0}},     {2, k::escape, {0, 0, 0, 0, 0, 0, 0}},
        {2, k::left, {0, 0, 0, 0, 0, 0, 0}},  {2, k::up, {0, 1, 0, 0, 0, 0, 0}},
        {5, k::enter, {1, 0, 0, 0, 0, 0, 0}}, {5, k::x, {0, 0, 0, 0, 0, 1, 0}},
        {5, k::right, {0, 0, 0, 0, 0, 0, 0}}, {7, k::left, {0, 0, 0, 1, 0, 0, 0}},
        {9, k::right, {0, 0, 0, 0, 1, 0, 0}}, {9, k::x, {0, 0, 0, 0, 0, 1, 0}},
        {200, k::z, {1, 0, 0, 0, 0, 0, 0}},   {200, k::up, {0, 0, 0, 0, 0, 0, 0}},
        {200, k::x, {0, 0, 0, 0, 0, 0, 0}},   {300, k::escape, {0, 0, 0, 0, 0, 1, 0}},
        {1001, k::x, {0, 0, 0, 0, 0, 0, 1}},  {1001, k::left, {0, 0, 0, 1, 0, 0, 0}},
        {1500, k::x, {0, 0, 0, 0, 0, 0, 1}},  {1500, k::down, {0, 0, 0, 0, 0, 0, 0}},
        {1, k::z, {0, 0, 0, 0, 0, 0, 0}},     {6, k::escape, {0, 0, 0, 0, 0, 0, 0}},
        {6, k::up, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(press(c.state, c.key), c.raised) << c.state << " key " << c.key;
}

TEST(Input_Counters, F11AndHomeCountEverywhere) {
    for (int32_t state : {1, 2, 5, 6, 7, 9, 200, 300, 1001, 1500}) {
        Input_Counters c;
        c.on_key_down(state, k::f11);
        c.on_key_down(state, k::f11, true);  // held: its repeats change nothing
        c.on_key_down(state, k::home);
        c.on_key_down(state, k::home, true);
        c.on_key_down(state, k::home);
        // One fresh F11 and two fresh Home presses count, even in states 1 and 6, which take none
        // of the keys the table tries there.
        EXPECT_EQ(c.count_fullscreen, 1) << state;
        EXPECT_EQ(c.count_screenshot, 2) << state;
    }
}

TEST(Input_Counters, GamepadButtonsByState) {
    button_shoot = 1;
    button_bomb = 0;
    button_pause = 7;
    Input_Counters c;
    c.on_joystick_button(300, 1);
    c.on_joystick_button(300, 7);
    EXPECT_EQ(c.count_ok + c.count_escape, 0) << "replay playback ignores the gamepad";

    // pressed_button holds the button number plus one: button 0 gives 1, 12 gives 13, 31 gives 32,
    // so 0 is left for no capture.
    c.on_joystick_button(9, 0);
    EXPECT_EQ(c.count_escape, 1);
    EXPECT_EQ(c.pressed_button, 1) << "the key configuration captures every button play reads";
    c.on_joystick_button(9, 12);
    EXPECT_EQ(c.pressed_button, 13);
    c.on_joystick_button(9, 31);
    EXPECT_EQ(c.pressed_button, 32);
    // Zeroed first, so the next check shows that button 32 writes nothing.
    c.pressed_button = 0;
    c.on_joystick_button(9, 32);
    EXPECT_EQ(c.pressed_button, 0)
        << "button 32: play reads none past 31, nor does the file keep it";

    c.clear();
    c.on_joystick_button(1001, 0);
    c.on_joystick_button(1001, 7);
    EXPECT_EQ(c.count_cancel, 1);
    EXPECT_EQ(c.count_escape, 1);
    c.on_joystick_button(200, 0);
    EXPECT_EQ(c.count_cancel, 1) << "bomb in play is the player's, not a counter";

    c.clear();
    // Shoot and bomb both on button 1, so one press in state 5 raises ok for shoot and escape for
    // bomb.
    button_bomb = 1;  // two settings on one button: each counts
    c.on_joystick_button(5, 1);
    EXPECT_EQ(c.count_ok, 1);
    EXPECT_EQ(c.count_escape, 1);
    button_bomb = 0;
}

TEST(Input_Counters, StickCountsOnceOnEnteringAZone) {
    dead_zone = 0.5f;
    Input_Counters c;
    // Times are in ms. Right at 1000 counts; the right at 1150 is 150 ms after that counted move
    // and is dropped, while the one at 1200 is exactly 200 ms after it and counts, so the gap runs
    // from the last counted move.
    c.on_stick(5, 0.9f, 0.0f, 1000);
    c.on_stick(5, 0.95f, 0.0f, 1300);
    EXPECT_EQ(c.count_right, 1) << "held to one side counts once";
    c.on_stick(5, 0.0f, 0.0f, 1050);
    c.on_stick(5, 0.9f, 0.0f, 1150);
    EXPECT_EQ(c.count_right, 1) << "within 200 ms of the last counted move";
    EXPECT_EQ(c.stick_x, 1) << "the state still follows the stick";
    c.on_stick(5, 0.0f, 0.0f, 1190);
    c.on_stick(5, 0.9f, 0.0f, 1200);
    EXPECT_EQ(c.count_right, 2);
    c.on_stick(5, 0.0f, 0.5f, 2000);
    EXPECT_EQ(c.count_down, 0) << "a value equal to the dead zone is neutral";
    c.on_stick(5, 0.0f, -0.6f, 2000);
    EXPECT_EQ(c.count_up, 1);
    c.on_stick(200, -0.9f, 0.0f, 5000);
    EXPECT_EQ(c.count_left, 0) << "no stick navigation during play";
}

TEST(Input_Counters, HatCountsChanges) {
    Input_Counters c;
    // The counts show 0 as up, 9000 right, 18000 down and 27000 left; the repeated 0, -1 and 4500
    // raise none of the four.
    for (float v : {0.0f, 0.0f, 9000.0f, 0.0f, -1.0f, 18000.0f, 27000.0f, 4500.0f})
        c.on_hat(1001, v);
    EXPECT_EQ(c.count_up, 2);
    EXPECT_EQ(c.count_right, 1);
    EXPECT_EQ(c.count_down, 1);
    EXPECT_EQ(c.count_left, 1);
}

}  // namespace

namespace {

// The pause screen clears the screens' counters every frame; Home, F11 and
// resizes still reach the main loop.
TEST(Input_Counters, ClearingKeepsTheMainLoopsCounters) {
    Input_Counters c;
    c.on_key_down(1001, shell_keys::home);
    c.on_key_down(1001, shell_keys::f11);
    c.on_key_down(1001, shell_keys::z);
    // Set by hand, since none of the events fed here raises it.
    c.count_resize = 1;
    c.clear();
    EXPECT_EQ(c.count_ok, 0);
    EXPECT_EQ(c.count_screenshot, 1);
    EXPECT_EQ(c.count_fullscreen, 1);
    EXPECT_EQ(c.count_resize, 1);
}

}  // namespace
