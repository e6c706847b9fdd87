/*
 * Carries out each title screen and run overlay, one call a frame. Each function takes counters
 * from Input_Counters, moves Menu_State's cursor and timers, changes the global settings, and sets
 * app_state, next_state and state_timer to move between screens. A chosen entry starts
 * action_timer and acts only once the timer passes blink_ms, either in the same function or, for
 * the main menu, in finish_main_menu_action. Most screens treat a zero state_timer (overlay_timer
 * in the overlays) as their first frame, and clear stale counters or set up there.
 */
#include "app/title_menus.h"

#include <algorithm>

#include "app/config_file.h"
#include "app/screen_state.h"
#include "app/stage_results.h"
#include "world/player.h"
#include "world/run_flags.h"
#include "world/run_stats.h"
#include "world/settings.h"

namespace {

// slide_timer runs from 1 by each frame's whole ms and clears once past 100: at 16 ms a frame it
// goes 1, 17, ..., 97, 113, so a slide takes seven frames.
constexpr int32_t slide_ms = 100;
constexpr int32_t blink_ms = 500;

// Consumes a counter: true once when it was raised.
bool take(int32_t& counter) {
    // All presses counted since the last take act as one: a counter of 3 yields a single true.
    if (counter <= 0) return false;
    counter = 0;
    return true;
}

// Advances whichever animation runs; true while one does (input waits).
bool animating(Menu_State& m, float dt) {
    if (m.slide_timer) {
        // dt is truncated to whole ms, so a 16.7 ms frame adds 16.
        m.slide_timer += static_cast<int32_t>(dt);
        if (m.slide_timer > slide_ms) m.slide_timer = 0;
        return true;
    }
    if (m.action_timer) {
        // action_timer only grows here; the screen compares it with blink_ms and clears it, and
        // until then no input is handled.
        m.action_timer += static_cast<int32_t>(dt);
        return true;
    }
    return false;
}

void move_cursor(Screen_Context& c, int32_t delta, int32_t count) {
    // Adding count before the modulo keeps a move up from 0 in range: with 4 entries, (0 - 1 + 4)
    // % 4 = 3, the last entry.
    c.menu.cursor = (c.menu.cursor + delta + count) % count;
    c.menu.slide_timer = 1;
    c.services.play_sound("menu_select");
}

// Up and down with wrap-around over `count` entries.
void handle_up_down(Screen_Context& c, int32_t count) {
    if (take(c.in.count_up)) move_cursor(c, -1, count);
    if (take(c.in.count_down)) move_cursor(c, 1, count);
}

// Escape: off the back entry it moves there; on it, it leaves for `target`.
void handle_escape_to_back(Screen_Context& c, int32_t back, int32_t target) {
    if (!take(c.in.count_escape)) return;
    // Leaving is not immediate: next_state is set and the blink is started, and the screen
    // switches once action_timer passes blink_ms.
    c.services.play_sound("menu_cancel");
    if (c.menu.cursor != back) {
        c.menu.cursor = back;
        c.menu.slide_timer = 1;
    } else {
        c.menu.action_timer = 1;
        next_state = target;
    }
}

// Steps a percentage by 5 within 0..100; true when it changed.
bool step_percent(int32_t& pct, int32_t delta) {
    // 98 + 5 clamps to 100 and counts as a change; at 100 another +5 leaves 100 and returns false,
    // so no sound plays.
    int32_t v = std::clamp(pct + delta, 0, 100);
    if (v == pct) return false;
    pct = v;
    return true;
}

bool set_value(int32_t& value, int32_t to) {
    if (value == to) return false;
    value = to;
    return true;
}

// Every change of mode goes through here. It becomes the options' pending
// mode too: one made while they are open (or in the key configuration, which
// goes back to them) is then what their entry shows and what leaving them
// keeps, not a mode they put back; one made while Defaults blinks is later
// than Defaults, which then leaves the mode as it is.
void change_window_mode(Screen_Context& c, uint8_t mode) {
    fullscreen = mode;
    c.menu.pending_window_mode = mode;
    c.menu.mode_changed_since_defaults = 1;
    c.services.apply_window_mode();
}

void apply_pending_window_mode(Screen_Context& c) {
    // Only a mode that differs is applied, so leaving the options unchanged neither reapplies the
    // window nor marks a change since Defaults.
    if (c.menu.pending_window_mode != fullscreen)
        change_window_mode(c, static_cast<uint8_t>(c.menu.pending_window_mode));
}

void leave_run_for_menu(Screen_Context& c) {
    c.services.stop_music();
    c.services.reset_world();
    c.menu.cursor = 0;
}

void resume_run(Screen_Context& c) {
    pause_requested = 0;
    // next_state holds the state the run resumes into; with pause_requested cleared, the pause
    // rules stop running.
    app_state = next_state;
    c.services.play_sound("game_paused");
}

}  // namespace

void rebind_button(int32_t pressed, int32_t old) {
    // Bomb is absent here because the key configuration checks it before calling. Rebinding focus
    // from 5 to 1 while shoot holds 1 gives shoot 5, and the caller then gives focus 1: the two
    // swap.
    int32_t* order[] = {&button_shoot, &button_focus, &button_pause, &button_spare,
                        &button_special};
    for (int32_t* b : order) {
        if (*b == pressed) {
            *b = old;
            return;
        }
    }
}

void run_window_mode_keys(Screen_Context& c, bool window_full) {
    if (c.in.count_fullscreen > 0) {
        --c.in.count_fullscreen;
        // Any nonzero mode counts as full screen, and it toggles to 0.
        change_window_mode(c, fullscreen == 0 ? 1 : 0);
    } else if (window_full != (fullscreen != 0)) {
        // The window manager's own key for full screen (matchbox takes F11
        // for it) is the player's change of mode all the same.
        change_window_mode(c, window_full ? 1 : 0);
    }
}

void run_language_logic(Screen_Context& c, float dt) {
    Menu_State& m = c.menu;
    // Ok counts even while the cursor moves: the language it is leaving.
    if (take(c.in.count_ok)) {
        // The fade starts from the picture as the player saw it, cursor and all.
        c.services.capture_picture();
        // language takes the cursor as it stands, 0 or 1, before the cursor is reused for the main
        // menu.
        language = m.cursor;
        m.cursor = 1;
        m.mask_fade = 1;
        m.slide_timer = 0;
        state_timer = 0.0f;
        // state_timer is reset so that the fade counts from 0 up to fade_length, 300 ms.
        app_state = state_fade;
        next_state = state_main_menu;
        transition_frame = 0;
        fade_length = 300.0f;
        return;
    }
    if (m.slide_timer) {
        // This screen times its slide on state_timer. The cursor flips only when the 100 ms end,
        // so during the slide it still names the language being left.
        state_timer += dt;
        if (state_timer > static_cast<float>(slide_ms)) {
            m.slide_timer = 0;
            state_timer = 0.0f;
            m.cursor = 1 - m.cursor;
        }
        return;
    }
    if (c.in.count_up > 0 || c.in.count_down > 0) {
        // Both counters are zeroed and the two entries just toggle, so up or down, and any number
        // of presses, make one move.
        c.in.count_up = c.in.count_down = 0;
        m.slide_timer = 1;
        state_timer = 0.0f;
    }
}

void run_main_menu_logic(Screen_Context& c, float dt) {
    Menu_State& m = c.menu;
    // A zero state_timer marks the first frame. The options return here with state_timer 1, which
    // skips this setup so the music keeps playing; the pause's title choice stops the music and
    // sets 0, so it restarts.
    if (state_timer == 0.0f) {
        c.in.clear();
        c.services.start_perf_checkpoints();
        c.services.perf_checkpoint("Start point");
        c.services.load_menu_backdrop();
        c.services.perf_checkpoint("Before sound");
        c.services.play_music("00_title_theme");
        c.services.perf_checkpoint("After sound");
    }
    state_timer += dt;
    if (!animating(m, dt)) {
        if (take(c.in.count_ok)) {
            switch (m.cursor) {
                case 0:
                    c.services.play_sound("menu_ok");
                    next_state = state_game;
                    m.action_timer = 1;
                    break;
                case 1:
                    // A replay that fails to load leaves the menu as it is: no sound and no blink.
                    if (c.services.load_replay()) {
                        c.services.play_sound("menu_ok");
                        next_state = state_replay;
                        m.action_timer = 1;
                    }
                    break;
                case 2:
                    c.services.play_sound("menu_ok");
                    next_state = state_options_fade;
                    m.action_timer = 1;
                    break;
                default:
                    // Quit acts at once, with no blink, so it never sets action_due.
                    c.services.request_quit();
                    break;
            }
        }
        // A chosen entry blinks from this frame on: other presses wait.
        if (!m.action_timer) {
            handle_up_down(c, 4);
            if (take(c.in.count_escape) && m.cursor != 3) {
                m.cursor = 3;
                m.slide_timer = 1;
                c.services.play_sound("menu_cancel");
            }
        }
    }
    if (m.action_timer > blink_ms) {
        m.action_timer = 0;
        m.action_due = 1;
    }
    c.services.perf_checkpoint("Menu input processed");
}

void finish_main_menu_action(Screen_Context& c) {
    Menu_State& m = c.menu;
    if (!m.action_due) return;
    m.action_due = 0;
    if (m.cursor == 0 || m.cursor == 1) {
        // The fade starts from the picture captured here; transition_frame is 1 for the game and
        // 11 for the replay.
        c.services.capture_picture();
        c.services.stop_music();
        app_state = state_fade;
        next_state = m.cursor == 0 ? state_game : state_replay;
        transition_frame = m.cursor == 0 ? 1 : 11;
        state_timer = 0.0f;
        fade_length = 300.0f;
    } else if (m.cursor == 2) {
        app_state = state_options_fade;
        next_state = state_options;
        state_timer = 0.0f;
        fade_length = 300.0f;
    }
}

void run_options_fade_logic(Screen_Context& c, float dt) {
    state_timer += dt;
    if (state_timer > fade_length) {
        app_state = state_options;
        state_timer = 0.0f;
        c.menu.cursor = 0;
        // The pending mode is taken from the current mode each time the options open, so a change
        // made elsewhere shows on their entry.
        c.menu.pending_window_mode = fullscreen;
    }
}

void run_options_logic(Screen_Context& c, float dt) {
    Menu_State& m = c.menu;
    if (state_timer == 0.0f) c.in.clear();
    state_timer += dt;
    if (!animating(m, dt)) {
        // Left and right are taken on every entry, so presses on an entry that ignores them do not
        // carry over.
        bool left = take(c.in.count_left), right = take(c.in.count_right);
        bool changed = false;
        switch (m.cursor) {
            case 0:
                if (left) changed |= set_value(start_lives, std::max(1, start_lives - 1));
                if (right) changed |= set_value(start_lives, std::min(5, start_lives + 1));
                break;
            case 1:
                if (left) changed |= step_percent(music_volume_pct, -5);
                if (right) changed |= step_percent(music_volume_pct, 5);
                // Music volume is applied at once; the sound volume, below, is only recomputed.
                if (changed) {
                    recompute_volumes();
                    c.services.apply_music_volume();
                }
                break;
            case 2:
                if (left) changed |= step_percent(sound_volume_pct, -5);
                if (right) changed |= step_percent(sound_volume_pct, 5);
                if (changed) recompute_volumes();
                break;
            case 3:
                // Left chooses full screen (1) and right windowed (0); the mode stays pending
                // until OK on this entry or leaving the options.
                if (left) changed |= set_value(m.pending_window_mode, 1);
                if (right) changed |= set_value(m.pending_window_mode, 0);
                break;
            case 4:
                if (left) changed |= set_value(language, 0);
                if (right) changed |= set_value(language, 1);
                break;
            default:
                break;
        }
        if (changed) c.services.play_sound("menu_select");

        if (take(c.in.count_ok)) {
            switch (m.cursor) {
                case 3:
                    apply_pending_window_mode(c);
                    c.services.save_settings();
                    break;
                case 6:
                    m.mode_changed_since_defaults = 0;
                    [[fallthrough]];
                case 5:
                    c.services.play_sound("menu_ok");
                    m.action_timer = 1;
                    break;
                case 7:
                    c.services.play_sound("menu_cancel");
                    m.action_timer = 1;
                    next_state = state_main_menu;
                    break;
                default:
                    break;
            }
        }
        if (!m.action_timer) {
            // Eight entries, with Defaults at 6 and back at 7; Esc goes to back first.
            handle_up_down(c, 8);
            handle_escape_to_back(c, 7, state_main_menu);
        }
    }
    if (m.action_timer > blink_ms) {
        m.action_timer = 0;
        if (m.cursor == 6) {
            // Defaults resets the pending mode to windowed, the lives and both volumes, but not
            // the language; nothing is saved until the options are left.
            if (!m.mode_changed_since_defaults) m.pending_window_mode = 0;
            start_lives = 3;
            music_volume_pct = 90;
            sound_volume_pct = 80;
            recompute_volumes();
            c.services.apply_music_volume();
        } else {
            m.action_due = 1;
        }
    }
    if (m.action_due) {
        m.action_due = 0;
        // Leaving, for either screen, applies the pending mode and saves every setting first.
        apply_pending_window_mode(c);
        c.services.save_settings();
        if (m.cursor == 5) {
            app_state = state_key_config;
            state_timer = 0.0f;
            m.cursor = 0;
        } else {
            app_state = state_main_menu;
            // state_timer 1 skips the main menu's first-frame setup, and cursor 2 leaves it on the
            // options entry.
            state_timer = 1.0f;
            m.cursor = 2;
            m.mask_fade = 0;
            m.backdrop_alpha = 1.0f;
            c.in.clear();
        }
    }
}

void run_key_config_logic(Screen_Context& c, float dt) {
    Menu_State& m = c.menu;
    if (state_timer == 0.0f) c.in.clear();
    state_timer += dt;

    int32_t* actions[] = {&button_shoot, &button_bomb, &button_focus, &button_special,
                          &button_pause};
    // A button press rebinds before the animation check, so it counts even during a slide or a
    // blink.
    if (c.in.pressed_button > 0) {
        int32_t b = c.in.pressed_button - 1;
        c.in.pressed_button = 0;
        if (m.cursor >= 0 && m.cursor <= 4) {
            c.in.clear();
            int32_t& selected = *actions[m.cursor];
            if (selected != b) {
                int32_t old = selected;
                // Pressing bomb's button 0 on shoot (1) gives bomb 1 and then shoot 0; on the bomb
                // entry itself, rebind_button finds the holder.
                if (m.cursor != 1 && button_bomb == b)
                    button_bomb = old;
                else
                    rebind_button(b, old);
                selected = b;
            }
        }
    }

    if (!animating(m, dt)) {
        bool left = take(c.in.count_left), right = take(c.in.count_right);
        if (m.cursor == 5) {
            // The dead zone steps by 0.01 within 0.01..1, without a sound.
            if (right) dead_zone = std::min(1.0f, dead_zone + 0.01f);
            if (left) dead_zone = std::max(0.01f, dead_zone - 0.01f);
        } else if (m.cursor == 6) {
            bool changed = false;
            if (right) changed |= set_value(special_focuses, 1);
            if (left) changed |= set_value(special_focuses, 0);
            if (changed) c.services.play_sound("menu_select");
        }
        if (take(c.in.count_ok)) {
            if (m.cursor == 7) {
                c.services.play_sound("menu_ok");
                m.action_timer = 1;
            } else if (m.cursor == 8) {
                c.services.play_sound("menu_cancel");
                m.action_timer = 1;
                next_state = state_options;
            }
        }
        if (!m.action_timer) {
            // Nine entries: the five actions, dead zone, special_focuses, Defaults (7) and back
            // (8).
            handle_up_down(c, 9);
            handle_escape_to_back(c, 8, state_options);
        }
    }
    if (m.action_timer > blink_ms) {
        m.action_timer = 0;
        if (m.cursor == 7) {
            // Defaults stays on this screen; its values are saved only on leaving by back.
            dead_zone = 0.5f;
            button_shoot = 1;
            button_bomb = 0;
            button_focus = 5;
            button_special = 2;
            button_pause = 7;
            special_focuses = 0;
        } else {
            c.services.save_settings();
            app_state = state_options;
            state_timer = 0.0f;
            m.cursor = 0;
        }
    }
}

void run_pause_logic(Screen_Context& c, float dt) {
    Menu_State& m = c.menu;
    if (pause_requested) {
        // The first paused frame opens on entry 0 with no confirmation.
        if (overlay_timer == 0.0f) {
            c.services.play_sound("game_paused");
            m.cursor = m.choice = m.confirm = m.title_chosen = 0;
        }
        overlay_timer += dt;
        // Esc or cancel first closes an open confirmation, back onto the entry it was for; only
        // with none open does it resume.
        if (c.in.count_escape > 0 || c.in.count_cancel > 0) {
            if (m.confirm) {
                m.confirm = 0;
                m.cursor = m.choice;
            } else {
                resume_run(c);
            }
            c.in.clear();
        }
        if (take(c.in.count_ok)) {
            if (m.confirm) {
                // In a confirmation cursor 0 is the answer that acts; any other closes it onto the
                // entry it was for.
                if (m.cursor != 0) {
                    m.confirm = 0;
                    m.cursor = m.choice;
                } else if (m.choice == 1) {
                    // state_timer 0 makes the main menu run its first-frame setup, starting the
                    // title music again.
                    leave_run_for_menu(c);
                    m.confirm = 0;
                    m.title_chosen = 1;
                    pause_requested = 0;
                    app_state = next_state = state_main_menu;
                    state_timer = 0.0f;
                    m.backdrop_alpha = 1.0f;
                    m.mask_fade = 0;
                    c.in.clear();
                } else {
                    // Entry 2 stops the music, resets the run and returns to next_state with its
                    // timer at 0.
                    c.services.stop_music();
                    pause_requested = 0;
                    app_state = next_state;
                    state_timer = 0.0f;
                    c.services.reset_run();
                    c.in.clear();
                }
            } else if (m.cursor == 0) {
                resume_run(c);
                c.in.clear();
            } else {
                m.confirm = 1;
                m.cursor = 0;
            }
        }
        if (m.confirm) {
            // Both presses are taken, so neither is left for the next frame.
            const bool left = take(c.in.count_left);
            const bool right = take(c.in.count_right);
            if (left || right) m.cursor = 1 - m.cursor;
        } else {
            // The entry moved to is the one a confirmation will be for.
            if (take(c.in.count_up)) m.choice = m.cursor = m.cursor == 0 ? 2 : m.cursor - 1;
            if (take(c.in.count_down)) m.choice = m.cursor = m.cursor == 2 ? 0 : m.cursor + 1;
        }
        // Every counter is cleared on each paused frame, so none of the screens' presses reach the
        // run.
        c.in.clear();
    }
    // game_over is checked whether or not the pause is open. It goes straight to the main menu and
    // saves the replay, and saves the settings when hi_score_unsaved says so.
    if (game_over) {
        leave_run_for_menu(c);
        app_state = state_main_menu;
        overlay_timer = 0.0f;
        c.in.clear();
        c.services.save_replay();
        if (hi_score_unsaved()) c.services.save_settings();
    }
}

void run_results_logic(Screen_Context& c, float dt) {
    Menu_State& m = c.menu;
    // The bonus is added only on the first frame, with the old score kept for drawing.
    if (overlay_timer == 0.0f) {
        m.previous_score = player.score;
        Stage_Bonus b = compute_stage_bonus(player.score, player.graze, player.points,
                                            bullets_blown, bullets_total);
        m.blown_ratio = b.ratio;
        player.score = b.new_score;
        if (player.score > hi_score) hi_score = player.score;
        // The score panel raises the best score during the run already.
        if (hi_score_unsaved()) c.services.save_settings();
    }
    overlay_timer += dt;
    // The counters are tested, not taken, and then all cleared at once, so any of the three ends
    // the screen with none left over.
    if (c.in.count_ok > 0 || c.in.count_cancel > 0 || c.in.count_escape > 0) {
        c.services.reset_world();
        m.cursor = 0;
        app_state = state_main_menu;
        c.in.clear();
    }
}
