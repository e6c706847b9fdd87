// The title screens, pause and results driven by counters alone, with a
// stand-in that records what the screens ask of the program.
#include "app/title_menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/config_file.h"
#include "app/screen_state.h"
#include "world/player.h"
#include "world/run_flags.h"
#include "world/run_stats.h"
#include "world/settings.h"

namespace {

// Implements Shell_Services by counting each call and keeping the sound names, so a test asserts
// on what the screens asked for; nothing here draws, plays or writes a file.
class Recording_Services : public Shell_Services {
public:
    std::vector<std::string> sounds;
    int saves = 0, window_modes = 0, captures = 0, quits = 0, world_resets = 0, run_resets = 0;
    int replay_saves = 0, music_stops = 0, backdrops = 0;
    // What load_replay answers; the main menu's replay entry goes on only when it is true.
    bool replay_loads = false;
    // The window's mode: the window manager may change it by its own key.
    bool window_full = false;
    // What the screen showed when the picture was captured.
    const Menu_State* menu = nullptr;
    struct Shown {
        int32_t cursor, slide_timer;
        float state_timer;
    };
    std::vector<Shown> captured;

    void play_sound(std::string_view n) override { sounds.emplace_back(n); }
    void play_music(std::string_view) override {}
    void stop_music() override { ++music_stops; }
    void apply_music_volume() override {}
    void load_menu_backdrop() override { ++backdrops; }
    // Records what the menu showed only while menu is set: SetUp sets it, but assigning a fresh
    // Recording_Services resets it to nullptr, and captures are then only counted.
    void capture_picture() override {
        ++captures;
        if (menu) captured.push_back({menu->cursor, menu->slide_timer, state_timer});
    }
    // The window takes the mode asked of it at once.
    void apply_window_mode() override {
        ++window_modes;
        window_full = fullscreen != 0;
    }
    // Counts saves without writing config.dat.
    void save_settings() override { ++saves; }
    bool load_replay() override { return replay_loads; }
    void save_replay() override { ++replay_saves; }
    void request_quit() override { ++quits; }
    void reset_world() override { ++world_resets; }
    void reset_run() override { ++run_resets; }
    void start_perf_checkpoints() override {}
    void perf_checkpoint(std::string_view) override {}
};

// Each test starts from the values the config tests write as defaults (3 lives, music 90, sound
// 80, dead zone 0.5, buttons 1, 0, 5, 3, 7, 2) and a best score of 9999 both current and saved;
// the results and run-end tests vary the two scores to decide whether a save happens.
class Screens : public ::testing::Test {
protected:
    void SetUp() override {
        start_lives = 3;
        music_volume_pct = 90;
        sound_volume_pct = 80;
        fullscreen = 0;
        language = 0;
        dead_zone = 0.5f;
        button_shoot = 1;
        button_bomb = 0;
        button_focus = 5;
        button_special = 3;
        button_pause = 7;
        button_spare = 2;
        special_focuses = 0;
        hi_score = saved_hi_score = 9999;
        clear_run_flags();
        services.menu = &menu;
    }
    // Runs frames of 16 ms of the current state until animations settle.
    void frames(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    // A frame as the main loop runs it: the change of mode, then the screen.
    void step() {
        // run_window_mode_keys gets the window mode services holds, which window_managers_key
        // below changes without raising any counter.
        run_window_mode_keys(c, services.window_full);
        // States with no case, such as the fade, the game and the replay, do nothing here, so a
        // test reads the state a screen moved to without running it.
        switch (app_state) {
            case state_language:
                run_language_logic(c, 16);
                break;
            case state_main_menu:
                run_main_menu_logic(c, 16);
                // The main menu's chosen action is finished in the same frame as its logic.
                finish_main_menu_action(c);
                break;
            case state_options_fade:
                run_options_fade_logic(c, 16);
                break;
            case state_options:
                run_options_logic(c, 16);
                break;
            case state_key_config:
                run_key_config_logic(c, 16);
                break;
            case state_pause:
                run_pause_logic(c, 16);
                break;
            case state_results:
                run_results_logic(c, 16);
                break;
            default:
                break;
        }
    }
    // Timers are zeroed and one frame runs at once, so work a screen does on entering (a backdrop
    // load, the pause sound, the results bonus) is done when enter returns.
    void enter(int32_t state) {
        app_state = state;
        state_timer = 0;
        overlay_timer = 0;
        step();
    }
    Menu_State menu;
    Input_Counters in;
    Recording_Services services;
    Screen_Context c{menu, in, services};
};

// Down, then ok on the next frame while the cursor still slides from 0: the language chosen is 0,
// the one left. After ten frames the slide is over and ok chooses 1.
TEST_F(Screens, LanguageOkWhileMovingChoosesTheLanguageLeft) {
    enter(state_language);
    in.count_down = 1;
    step();
    in.count_ok = 1;
    step();
    EXPECT_EQ(language, 0);
    EXPECT_EQ(app_state, state_fade);
    EXPECT_EQ(next_state, state_main_menu);
    EXPECT_EQ(menu.cursor, 1) << "the main menu opens on the replay entry";
    EXPECT_EQ(services.captures, 1);

    // The cursor goes back to 0 by hand, since the first round left it on the replay entry.
    enter(state_language);
    menu.cursor = 0;
    in.count_down = 1;
    frames(10);
    in.count_ok = 1;
    step();
    EXPECT_EQ(language, 1);
}

// The picture captured for the fade must match the cursor, slide timer and state timer of the
// frame before ok; moving_frames 3 means four frames of sliding.
TEST_F(Screens, LanguageFadeStartsFromThePictureAsSeen) {
    struct Case {
        const char* what;
        int32_t cursor;
        int moving_frames;  // frames the cursor has been moving (-1: at rest)
    };
    const Case cases[] = {
        {"first language at rest", 0, -1},
        {"second language at rest", 1, -1},
        {"cursor half way down", 0, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        services.captured.clear();
        enter(state_language);
        menu.cursor = k.cursor;
        if (k.moving_frames >= 0) {
            in.count_down = 1;
            frames(k.moving_frames + 1);
        }
        const Recording_Services::Shown seen{menu.cursor, menu.slide_timer, state_timer};
        in.count_ok = 1;
        step();
        ASSERT_EQ(services.captured.size(), 1u);
        EXPECT_EQ(services.captured[0].cursor, seen.cursor);
        EXPECT_EQ(services.captured[0].slide_timer, seen.slide_timer);
        EXPECT_EQ(services.captured[0].state_timer, seen.state_timer);
        // Even half way down, the language is the one the slide left, cursor 0.
        EXPECT_EQ(language, k.cursor);
        EXPECT_EQ(menu.cursor, 1);
    }
}

TEST_F(Screens, MainMenuEscapeTwiceThenOkQuits) {
    enter(state_main_menu);
    EXPECT_EQ(services.backdrops, 1);
    in.count_escape = 1;
    step();
    // The first escape puts the cursor on the last entry, 3, where ok quits.
    EXPECT_EQ(menu.cursor, 3);
    frames(10);
    in.count_escape = 1;
    step();
    // The second escape, with the cursor already there, is consumed; the two escapes together play
    // one menu_cancel.
    EXPECT_EQ(in.count_escape, 0);
    EXPECT_EQ(services.sounds, (std::vector<std::string>{"menu_cancel"}));
    in.count_ok = 1;
    step();
    EXPECT_EQ(services.quits, 1);
}

// Up from 0 wraps to 3. The second up arrives during the slide, stays counted, and is taken once
// the slide ends within eight frames, moving to 2.
TEST_F(Screens, MainMenuCursorWrapsAndPressesWaitForTheSlide) {
    enter(state_main_menu);
    in.count_up = 1;
    step();
    EXPECT_EQ(menu.cursor, 3);
    in.count_up = 1;
    step();
    EXPECT_EQ(menu.cursor, 3) << "the press waits while the cursor slides";
    EXPECT_EQ(in.count_up, 1);
    frames(8);
    EXPECT_EQ(menu.cursor, 2);
}

// Cursor 1 is the replay entry. While load_replay answers false, 40 frames of ok change neither
// state nor sounds; once it is true, the menu fades to the replay with transition_frame 11 and
// stops the music once.
TEST_F(Screens, ReplayEntryWithoutAReplayStaysSilent) {
    enter(state_main_menu);
    menu.cursor = 1;
    in.count_ok = 1;
    frames(40);
    EXPECT_EQ(app_state, state_main_menu);
    EXPECT_TRUE(services.sounds.empty());

    services.replay_loads = true;
    in.count_ok = 1;
    frames(40);
    EXPECT_EQ(app_state, state_fade);
    EXPECT_EQ(next_state, state_replay);
    EXPECT_EQ(transition_frame, 11);
    EXPECT_EQ(services.music_stops, 1);
}

// 31 frames are 496 ms, short of the 500 ms blink; by frame 33 (528 ms) the menu has begun the
// fade to the game.
TEST_F(Screens, StartEntryFadesIntoTheGameAfterTheBlink) {
    enter(state_main_menu);
    in.count_ok = 1;
    frames(31);
    EXPECT_EQ(app_state, state_main_menu) << "the entry blinks for 500 ms";
    frames(2);
    EXPECT_EQ(app_state, state_fade);
    EXPECT_EQ(next_state, state_game);
    EXPECT_EQ(transition_frame, 1);
}

// Escape and down arriving 0 or 10 frames after ok, inside the blink, are dropped: the cursor
// stays, only menu_ok plays and the chosen entry still leads on; entry 2 goes to the options fade.
TEST_F(Screens, MainMenuTakesNoPressWhileTheChosenEntryBlinks) {
    struct Case {
        int32_t entry;
        int escape_after;  // frames after the ok
        int32_t state, next;
    };
    const Case cases[] = {
        {0, 0, state_fade, state_game},
        {0, 10, state_fade, state_game},
        {2, 0, state_options_fade, state_options},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "entry " << k.entry << ", escape after " << k.escape_after << " frames");
        services.sounds.clear();
        enter(state_main_menu);
        menu.cursor = k.entry;
        in.count_ok = 1;
        frames(k.escape_after);
        in.count_escape = 1;
        in.count_down = 1;
        frames(40 - k.escape_after);
        EXPECT_EQ(app_state, k.state);
        EXPECT_EQ(next_state, k.next);
        EXPECT_EQ(menu.cursor, k.entry);
        EXPECT_EQ(services.sounds, (std::vector<std::string>{"menu_ok"}));
    }
}

// Lives stop at 5 and music at 100; a press that changes nothing plays no sound, one that does
// plays one. Music moves in steps of 5, and music_volume follows as the percent over 100, 95
// giving 0.95.
TEST_F(Screens, OptionsValuesStayInRangeAndSoundOnlyOnChange) {
    enter(state_options);
    start_lives = 5;
    in.count_right = 1;
    step();
    EXPECT_EQ(start_lives, 5);
    EXPECT_TRUE(services.sounds.empty());
    in.count_left = 1;
    step();
    EXPECT_EQ(start_lives, 4);
    EXPECT_EQ(services.sounds.size(), 1u);

    menu.cursor = 1;
    music_volume_pct = 100;
    in.count_right = 1;
    step();
    EXPECT_EQ(music_volume_pct, 100);
    EXPECT_EQ(services.sounds.size(), 1u);
    in.count_left = 1;
    step();
    EXPECT_EQ(music_volume_pct, 95);
    EXPECT_FLOAT_EQ(music_volume, 0.95f);
}

// Entry 6 resets lives to 3 without saving or leaving; entry 7 leaves with one save. The loop
// stops on the frame the state changes, so state_timer is read as the main menu set it.
TEST_F(Screens, OptionsDefaultsDoNotSaveUntilLeft) {
    enter(state_options);
    menu.cursor = 6;
    start_lives = 1;
    in.count_ok = 1;
    frames(40);
    EXPECT_EQ(start_lives, 3);
    EXPECT_EQ(services.saves, 0);
    EXPECT_EQ(app_state, state_options);

    menu.cursor = 7;
    in.count_ok = 1;
    for (int i = 0; i < 40 && app_state == state_options; ++i) step();
    EXPECT_EQ(services.saves, 1);
    EXPECT_EQ(app_state, state_main_menu);
    EXPECT_EQ(menu.cursor, 2) << "the main menu opens on the options entry";
    EXPECT_EQ(state_timer, 1.0f + 0.0f) << "no backdrop reload";
}

// Cursor 3 is the window-mode entry: left changes only the pending mode, from 0 to 1, and ok then
// applies it once and saves.
TEST_F(Screens, WindowModeAppliesOnlyOnLeavingOrOk) {
    enter(state_options);
    menu.cursor = 3;
    menu.pending_window_mode = 0;
    in.count_left = 1;
    step();
    EXPECT_EQ(fullscreen, 0);
    EXPECT_EQ(services.window_modes, 0);
    in.count_ok = 1;
    step();
    EXPECT_EQ(fullscreen, 1);
    EXPECT_EQ(services.window_modes, 1);
    EXPECT_EQ(services.saves, 1);
}

// F11 counts in every screen, and the window manager may change the mode by
// its own key: a change made in the options (or in the key configuration,
// which goes back to them) is what their window-mode entry shows, and
// leaving them keeps it.
TEST_F(Screens, AModeChangeInTheOptionsIsTheOneTheyKeep) {
    // Each lambda below is one way to change the mode or to leave; the case table pairs them.
    const auto f11 = [this] {
        in.count_fullscreen = 1;
        step();
    };
    // Sets the window to full with no counter raised, as the window manager's own key would; the
    // next step hands it to run_window_mode_keys.
    const auto window_managers_key = [this] {
        services.window_full = true;
        step();
    };
    // Opens the key configuration from options entry 5, presses F11 there and goes back through
    // its entry 8.
    const auto f11_in_the_key_configuration = [this, f11] {
        menu.cursor = 5;
        in.count_ok = 1;
        frames(40);
        EXPECT_EQ(app_state, state_key_config);
        f11();
        menu.cursor = 8;
        in.count_ok = 1;
        frames(40);
        EXPECT_EQ(app_state, state_options);
    };
    // Esc, ten frames, Esc again and 40 frames, ending in the main menu.
    const auto escape_twice = [this] {
        in.count_escape = 1;
        frames(10);
        in.count_escape = 1;
        frames(40);
        EXPECT_EQ(app_state, state_main_menu);
    };
    const auto ok_on_the_entry = [this] {
        menu.cursor = 3;
        in.count_ok = 1;
        step();
    };
    // Right flips the pending mode back to 0 while fullscreen stays 1; leaving then applies 0, a
    // second change of mode.
    const auto right_then_escape_twice = [&] {
        menu.cursor = 3;
        in.count_right = 1;
        step();
        EXPECT_EQ(fullscreen, 1) << "right changes only the pending mode";
        escape_twice();
    };
    // Defaults blinks 500 ms before it takes effect; a change of mode within
    // the blink is the later choice.
    const auto within_the_defaults_blink = [this](std::function<void()> change) {
        return [this, change] {
            menu.cursor = 6;
            in.count_ok = 1;
            frames(10);
            ASSERT_NE(menu.action_timer, 0) << "Defaults still blinks";
            change();
            frames(40);
            ASSERT_EQ(menu.action_timer, 0) << "the blink is over and Defaults is set";
            EXPECT_EQ(start_lives, 3);
        };
    };
    // Here Defaults comes after F11 and sets the pending mode to 0, which leaving applies.
    const auto f11_then_defaults = [this, f11] {
        f11();
        menu.cursor = 6;
        in.count_ok = 1;
        frames(40);
    };
    struct Case {
        const char* what;
        std::function<void()> change, leave;
        uint8_t shown;  // the mode the entry shows after the change
        uint8_t kept;
        int window_modes;  // the changes of mode, the first included
    };
    // Example: F11, then right and Esc twice: the entry shows 1 after F11, right makes it 0,
    // leaving keeps 0, and the window changed mode twice.
    const Case cases[] = {
        {"F11, then Esc twice", f11, escape_twice, 1, 1, 1},
        {"F11, then ok on the window-mode entry", f11, ok_on_the_entry, 1, 1, 1},
        {"the window manager's own key, then Esc twice", window_managers_key, escape_twice, 1, 1,
         1},
        {"F11 in the key configuration, then Esc twice", f11_in_the_key_configuration, escape_twice,
         1, 1, 1},
        {"F11, then right on the entry and Esc twice", f11, right_then_escape_twice, 1, 0, 2},
        {"F11 while Defaults blinks, then Esc twice", within_the_defaults_blink(f11), escape_twice,
         1, 1, 1},
        {"the window manager's own key while Defaults blinks, then Esc twice",
         within_the_defaults_blink(window_managers_key), escape_twice, 1, 1, 1},
        {"F11, then Defaults (the later choice) and Esc twice", f11_then_defaults, escape_twice, 0,
         0, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fullscreen = 0;
        // A fresh Recording_Services also drops the menu pointer, which these cases do not read.
        services = Recording_Services{};
        menu = Menu_State{};
        app_state = state_options_fade;
        state_timer = 0.0f;
        fade_length = 300.0f;
        // With a 300 ms fade, 20 frames (320 ms) reach the options screen.
        frames(20);
        ASSERT_EQ(app_state, state_options);
        ASSERT_EQ(menu.pending_window_mode, 0);

        k.change();
        EXPECT_EQ(fullscreen, 1);
        EXPECT_EQ(menu.pending_window_mode, k.shown) << "the entry shows the mode chosen last";
        // Saves before leaving are set aside, so only the save on leaving is counted.
        int saves = services.saves;
        k.leave();
        EXPECT_EQ(fullscreen, k.kept);
        EXPECT_EQ(services.window_full, k.kept != 0);
        EXPECT_EQ(services.window_modes, k.window_modes);
        EXPECT_EQ(services.saves, saves + 1) << "the settings are saved with the mode kept";
    }
}

// pressed_button holds the button plus one. Shoot takes bomb's 0 and bomb gets shoot's 1; then
// shoot takes focus's 5 and focus gets shoot's 0; then bomb takes shoot's 5 and shoot gets bomb's
// 1.
TEST_F(Screens, KeyConfigSwapsClashingButtons) {
    enter(state_key_config);
    menu.cursor = 0;            // shoot, holding 1
    in.pressed_button = 0 + 1;  // the bomb button
    in.count_escape = 1;        // the bomb button also counted escape
    step();
    EXPECT_EQ(button_shoot, 0);
    EXPECT_EQ(button_bomb, 1);
    EXPECT_EQ(app_state, state_key_config) << "the press did not also count as escape";

    in.pressed_button = 5 + 1;  // focus's button
    step();
    EXPECT_EQ(button_shoot, 5);
    EXPECT_EQ(button_focus, 0);

    menu.cursor = 1;  // bomb, holding 1; pressing shoot's 5
    in.pressed_button = 5 + 1;
    step();
    EXPECT_EQ(button_bomb, 5);
    EXPECT_EQ(button_shoot, 1);
}

// Entry 5 of the key configuration is the dead zone, stepped by a hundredth. The truncating casts
// check the float results: one left from 0.5 reads 49, three rights read 52.
TEST_F(Screens, DeadZoneStepsInSinglePrecision) {
    enter(state_key_config);
    menu.cursor = 5;
    in.count_left = 1;
    step();
    EXPECT_EQ(static_cast<int>(dead_zone * 100), 49);
    dead_zone = 0.5f;
    for (int i = 0; i < 3; ++i) {
        in.count_right = 1;
        step();
    }
    EXPECT_EQ(static_cast<int>(dead_zone * 100), 52);
}

// Defaults sets the special button to 2 without leaving; entry 8 leaves for the options with one
// save.
TEST_F(Screens, KeyConfigDefaultsGiveSpecialButtonTwo) {
    enter(state_key_config);
    menu.cursor = 7;
    button_special = 9;
    in.count_ok = 1;
    frames(40);
    EXPECT_EQ(button_special, 2);
    EXPECT_EQ(app_state, state_key_config);
    menu.cursor = 8;
    in.count_ok = 1;
    frames(40);
    EXPECT_EQ(app_state, state_options);
    EXPECT_EQ(services.saves, 1);
}

TEST_F(Screens, PauseRestartConfirmation) {
    pause_requested = 1;
    // next_state is where the pause returns on Continue or a confirmed Restart.
    next_state = state_game;
    enter(state_pause);
    EXPECT_EQ(services.sounds, (std::vector<std::string>{"game_paused"}));
    in.count_up = 1;
    step();
    EXPECT_EQ(menu.cursor, 2) << "up from Continue wraps to Restart";
    // Ok on Restart opens the question with the cursor on 0; right then left bring it back to 0,
    // and ok there confirms.
    in.count_ok = 1;
    step();
    EXPECT_EQ(menu.confirm, 1);
    EXPECT_EQ(menu.cursor, 0);
    in.count_right = 1;
    step();
    in.count_left = 1;
    step();
    EXPECT_EQ(menu.cursor, 0);
    in.count_ok = 1;
    step();
    // Confirmed: back to the game with the timer zeroed, the run reset and the pause request
    // cleared.
    EXPECT_EQ(app_state, state_game);
    EXPECT_EQ(state_timer, 0.0f);
    EXPECT_EQ(services.run_resets, 1);
    EXPECT_EQ(pause_requested, 0);
}

TEST_F(Screens, PauseEscapeClosesConfirmationThenResumes) {
    pause_requested = 1;
    next_state = state_replay;
    enter(state_pause);
    in.count_down = 1;
    step();
    in.count_ok = 1;
    step();
    ASSERT_EQ(menu.confirm, 1);
    // Escape first closes the question, keeping the cursor on entry 1; only a second escape
    // resumes to next_state.
    in.count_escape = 1;
    step();
    EXPECT_EQ(menu.confirm, 0);
    EXPECT_EQ(menu.cursor, 1);
    EXPECT_EQ(app_state, state_pause);
    in.count_escape = 1;
    step();
    EXPECT_EQ(app_state, state_replay) << "a paused replay resumes as a replay";
}

TEST_F(Screens, PauseTitleConfirmedLeavesForTheMenuWithoutSaving) {
    pause_requested = 1;
    next_state = state_game;
    enter(state_pause);
    in.count_down = 1;
    step();
    // Entry 1 leads to the title; confirming stops the music, resets the world and zeroes
    // state_timer so the menu loads its backdrop.
    in.count_ok = 1;
    step();
    ASSERT_EQ(menu.confirm, 1);
    EXPECT_EQ(menu.choice, 1);
    in.count_ok = 1;
    step();
    EXPECT_EQ(app_state, state_main_menu);
    EXPECT_EQ(state_timer, 0.0f) << "the menu loads its backdrop anew";
    EXPECT_EQ(menu.title_chosen, 1) << "the question stays drawn on this frame";
    EXPECT_EQ(menu.choice, 1) << "and it is still the title's question";
    EXPECT_EQ(services.music_stops, 1);
    EXPECT_EQ(services.world_resets, 1);
    EXPECT_EQ(services.replay_saves, 0) << "a game left through the title writes no replay";
}

TEST_F(Screens, GameOverSavesTheReplayAndGoesToTheMenu) {
    // With game_over set, entering the pause goes straight to the main menu, saving the replay and
    // resetting the world.
    game_over = 1;
    next_state = state_game;
    enter(state_pause);
    EXPECT_EQ(app_state, state_main_menu);
    EXPECT_EQ(services.replay_saves, 1);
    EXPECT_EQ(services.world_resets, 1);
}

TEST_F(Screens, ResultsAddTheBonusOnceAndSaveOnlyABeatenBest) {
    player.score = 50000;
    player.points = 10;
    player.graze = 100;
    bullets_total = 1200;
    bullets_blown = 300;
    hi_score = saved_hi_score = 1250000 + 600000 + 50000;
    // The results add a bonus of 1850000 here: 50000 becomes 1900000, equal to the best, so no
    // save; previous_score keeps the score before the bonus.
    enter(state_results);
    EXPECT_EQ(player.score, 1900000u);
    EXPECT_EQ(menu.previous_score, 50000u);
    EXPECT_EQ(services.saves, 0) << "equal to the best does not save";
    step();
    EXPECT_EQ(player.score, 1900000u) << "the bonus is added once";

    // The same bonus on 50001 gives 1900001, which beats the best, raises hi_score and saves once.
    player.score = 50001;
    enter(state_results);
    EXPECT_EQ(hi_score, 1900001u);
    EXPECT_EQ(services.saves, 1);
    // Cancel leaves the results for the main menu and resets the world.
    in.count_cancel = 1;
    step();
    EXPECT_EQ(app_state, state_main_menu);
    EXPECT_EQ(services.world_resets, 1);
}

// The score panel raises the best score as soon as the run's score passes
// it; the run's end then saves it at once, before anything can kill the game.
TEST_F(Screens, ARunEndingAboveTheSavedBestSavesTheSettings) {
    struct Case {
        const char* what;
        int32_t end;
        uint32_t score;
        int expected_saves;
    };
    const Case cases[] = {
        {"game over, best beaten", state_pause, 20000, 1},
        {"game over, best not beaten", state_pause, 500, 0},
        {"results adding nothing, best beaten", state_results, 20000, 1},
        {"results adding nothing, best not beaten", state_results, 500, 0},
    };
    for (const Case& c : cases) {
        // Fresh services each case so saves count from 0; points and bullets at 0 so the results
        // add nothing.
        services = Recording_Services{};
        saved_hi_score = 9999;
        player.score = c.score;
        player.points = 0;
        bullets_total = bullets_blown = 0;
        hi_score = std::max<uint32_t>(9999, c.score);  // as the score panel left it
        game_over = c.end == state_pause;
        enter(c.end);
        // A save happens only when the score is above the saved best of 9999, and hi_score stays
        // as the score panel left it.
        EXPECT_EQ(services.saves, c.expected_saves) << c.what;
        EXPECT_EQ(hi_score, std::max<uint32_t>(9999, c.score)) << c.what;
    }
}

}  // namespace
