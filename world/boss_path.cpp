/*
 * Runs a boss fight as one movement strategy, and checks its level data when it loads. `update`
 * steps a state machine held in `EnemyBoss::path_state`: states 0 and 1 fly the entry through
 * `entry_step` until it stands on its stop line, 10 and 11 start the dialog, the first phase and
 * the music, 30 moves to the phase's start, 31 waits there, and 20 runs the half's card until
 * `end_half` starts the next move or ends the fight. The globals `spellcard_running`,
 * `boss_active`, `dialog_active` and `player.bombed_in_spellcard` are shared with the rest of the
 * game. `refusal` runs at load and rejects bosses whose entry, start positions, waits or moves
 * exceed `boss_position_limit` or `boss_longest_time`.
 */
#include "world/boss_path.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "sdk/core/dom.h"
#include "sdk/core/log.h"
#include "sdk/core/string_help.h"
#include "world/appearances.h"
#include "world/boss_entry.h"
#include "world/bullet_pool.h"
#include "world/effect_pool.h"
#include "world/geometry.h"
#include "world/level.h"
#include "world/pattern_engine.h"
#include "world/player.h"
#include "world/registries.h"
#include "world/replay_frame.h"
#include "world/run_flags.h"
#include "world/settings.h"
#include "world/sound_sink.h"
#include "world/spellcard.h"
#include "world/stage_presentation.h"

namespace {

// The stage presentation layer that `fade_layers` fades in and out.
constexpr const char* spellcard_layer = "rimea_back_1";

// `b.phase` must index `b.phases`; `end_half` stops the fight before the phase passes
// `phases.size()`.
const Spellcard_Entry& current_phase(const EnemyBoss& b) {
    return b.phases[static_cast<size_t>(b.phase)];
}

// Half 0 is the normal attack and half 1 the spell card. Either card may be null, and callers
// allow for that.
const Spellcard* half_card(const EnemyBoss& b) {
    const Spellcard_Entry& p = current_phase(b);
    return b.half == 0 ? p.nonspell_card : p.spell_card;
}

// A half without a card gets a time limit of 0.
float card_time(const Spellcard* card) { return card ? static_cast<float>(card->time) : 0.0f; }

// Time of the straight move from the boss to the phase's start position. A
// phase without a start speed places the boss there at once instead of
// leaving it on the way forever.
float move_time_to_start(const EnemyBoss& b) {
    // Example: the start lies 3;4 from the boss and the start speed is 0.5, so d is 5 and the move
    // takes 10 ms.
    const Spellcard_Entry& p = current_phase(b);
    float d = sdk::Vec2f(p.start_x - b.x, p.start_y - b.y).length();
    return p.start_speed > 0.0f ? d / p.start_speed : 0.0f;
}

// Adds a fixed effect at x;y that shows `value`, drawn with the appearance `look`.
void add_stay_still_effect(const char* look, float x, float y, int32_t value) {
    Effect fx;
    fx.x = x;
    fx.y = y;
    fx.value = value;
    fx.appearance = find_effect_appearance(look);
    fx.behaviour = get_effect_behaviour("effect_stay_still");
    effect_pool.add(fx);
}

// Every card effect of kind 1 and id 1 issues its own 200 ms fade, so two such entries fade the
// layer twice.
void fade_layers(const Spellcard* card, bool in) {
    if (!card || !stage_presentation) return;
    for (const Spell_Effect& fx : card->effects) {
        if (fx.kind != 1 || fx.id != 1) continue;
        if (in)
            stage_presentation->fade_in_spellcard_layer(spellcard_layer, 200.0f);
        else
            stage_presentation->fade_out_spellcard_layer(spellcard_layer, 200.0f);
    }
}

// Sets up state 30's straight move from where the boss stands now. It also clears the bomb flag,
// so the next spell bonus only sees bombs used from here on. Clearing `effects_done` makes state
// 30 apply the card's rings once more.
void start_move_to_phase(EnemyBoss& b) {
    b.action_clock = 0.0f;
    b.move_start_x = b.x;
    b.move_start_y = b.y;
    b.phase_offset = move_time_to_start(b);
    spellcard_running = 0;
    player.bombed_in_spellcard = 0;
    b.path_state = 30;
    b.effects_done = 0;
}

// Starts phase 0 at its normal half. Unlike `start_move_to_phase`, it leaves `path_state` to the
// caller, which sets 11.
void prepare_first_phase(EnemyBoss& b) {
    b.phase = 0;
    b.action = 0;
    b.boss_hp = current_phase(b).hp_nonspell;
    b.half = 0;
    b.time_limit = card_time(current_phase(b).nonspell_card);
    b.action_clock = 0.0f;
    b.accel = 0.001f;
    b.effects_done = 0;
    b.move_start_x = b.x;
    b.move_start_y = b.y;
    b.phase_offset = move_time_to_start(b);
    spellcard_running = 0;
    player.bombed_in_spellcard = 0;
    add_stay_still_effect("boss_name", 32.0f, 36.0f, b.name == "rimea" ? 0 : 1);
}

// The half ended with `result` (1 hit points gone, 2 time out).
void end_half(EnemyBoss& b, int result) {
    spellcard_running = 0;
    if (b.name_effect) b.name_effect->alive = 0;
    b.acting = 0;
    b.acting_time = 0.0f;

    const Spellcard_Entry& phase = current_phase(b);
    // The bonus is paid only for a spell half ended by hit points without a bomb. A timed-out half
    // of either kind, and a failed spell, show a result of 0. A normal half beaten by hit points
    // shows nothing.
    if (result == 1 && b.half == 1 && !player.bombed_in_spellcard) {
        player.score += static_cast<uint32_t>(phase.price);
        add_stay_still_effect("spellcard_result", 224.0f, 240.0f, phase.price);
    } else if (result == 2 || b.half == 1) {
        add_stay_still_effect("spellcard_result", 224.0f, 240.0f, 0);
    }

    // Passes 1 only when the half ended by hit points.
    bullet_pool.cancel_all(result == 1 ? 1 : 0);
    clear_patterns();
    // This must run before `half` or `phase` change; otherwise it would fade the layers of the
    // next card instead of the one just ended.
    fade_layers(half_card(b), false);

    if (b.half == 0) {
        b.half = 1;
        b.action = 0;
        b.boss_hp = phase.hp_spell;
    } else {
        b.phase += 1;
        // The fight ends at whichever comes first, `shot_count` or the number of phases.
        if (b.phase >= static_cast<int8_t>(b.shot_count) ||
            b.phase >= static_cast<int32_t>(b.phases.size())) {
            // Every boss dies here except "noname" after a timeout. That one goes to state 40,
            // which `update`'s default case moves along this direction, pointing from 280;600
            // through the boss.
            if (result == 1 || b.name != "noname") {
                b.alive = 0;
                b.dying = 1;
            } else {
                b.path_state = 40;
                sdk::Vec2f away = sdk::Vec2f(b.x - 280.0f, b.y - 600.0f).normalized();
                b.dir_x = away.x;
                b.dir_y = away.y;
            }
            spellcard_running = 0;
            // Returns before `start_move_to_phase`, so no further move or card begins.
            boss_active = 0;
            return;
        }
        b.half = 0;
        b.action = 0;
        b.boss_hp = current_phase(b).hp_nonspell;
    }
    // The new half's limit is read from `half_card` after `half` and `phase` have been updated.
    b.time_limit = card_time(half_card(b));
    start_move_to_phase(b);
}

// Steps the ring centre 0.05 px per ms along the unit vector towards the boss, 0.8 px in a 16 ms
// frame. The early return also keeps a zero vector from being normalised.
void follow_rings(EnemyBoss& b, float dt) {
    if (b.ring_x == b.x && b.ring_y == b.y) return;
    sdk::Vec2f centre{b.ring_x, b.ring_y};
    sdk::Vec2f boss{b.x, b.y};
    sdk::Vec2f u = (boss - centre).normalized();
    sdk::Vec2f n = centre + u * (0.05f * dt);
    // A stepped centre that lies further from the boss than u's length of 1 px is set to the
    // boss's own position.
    if (n.distance(boss) > u.length()) n = boss;
    b.ring_x = n.x;
    b.ring_y = n.y;
}

}  // namespace

// Rings named again are relocated in state 2. New rings start in state 0 at radius 10 and alpha
// 0.01. Rings no longer named go to state 3 with a target of 600.
void apply_boss_rings(EnemyBoss& b, const Spellcard& card) {
    int32_t wanted[boss_ring_capacity];
    int32_t wanted_count = 0;
    for (const Spell_Effect& fx : card.effects) {
        if (fx.kind != 0) continue;
        // Once `wanted` is full, every further id overwrites its last slot.
        if (wanted_count < boss_ring_capacity)
            wanted[wanted_count++] = fx.id;
        else
            wanted[boss_ring_capacity - 1] = fx.id;
        bool found = false;
        for (int32_t i = 0; i < b.ring_count; ++i) {
            if (b.ring_frame[i] != fx.id) continue;
            sdk::log_event("Debug", "Relocate boss ring");
            b.ring_target[i] = fx.target;
            b.ring_width[i] = fx.width;
            b.ring_spin[i] = fx.spin;
            b.ring_state[i] = 2;
            found = true;
        }
        if (found) continue;
        // Eight rings is all the boss has room for.
        if (b.ring_count >= boss_ring_capacity) {
            sdk::log_event("Debug", "No room for boss ring %1", fx.id);
            continue;
        }
        sdk::log_event("Debug", "Add boss ring");
        int32_t i = b.ring_count++;
        b.ring_frame[i] = fx.id;
        b.ring_state[i] = 0;
        b.ring_radius[i] = 10.0f;
        b.ring_width[i] = fx.width;
        b.ring_angle[i] = 0.0f;
        b.ring_spin[i] = fx.spin;
        b.ring_alpha[i] = 0.01f;
        b.ring_target[i] = fx.target;
    }
    // The removal pass is skipped when there are at least as many wanted ids as rings.
    if (wanted_count >= b.ring_count) return;
    for (int32_t i = 0; i < b.ring_count; ++i) {
        bool keep = false;
        for (int32_t w = 0; w < wanted_count; ++w) keep = keep || wanted[w] == b.ring_frame[i];
        if (keep) continue;
        sdk::log_event("Debug", "Remove boss ring");
        b.ring_state[i] = 3;
        b.ring_target[i] = 600.0f;
    }
}

Enemy_Path_Boss::Enemy_Path_Boss(const sdk::Rectf& rect, float stop_depth)
    : Enemy_Path(rect, stop_depth, 0) {}

// The line's y is the top of the field bounds plus `param`; for example, a top of 10 and a param
// of 170 give 180.
float Enemy_Path_Boss::stop_line() const { return field_bounds.top + param; }

// True in every state from 10 on, not just while the boss stands on the line.
bool Enemy_Path_Boss::entry_over(const Enemy& e) { return e.is_boss && e.path_state >= 10; }

// The brake applies only within 50 px above the line and above 0.05 px/ms.
bool Enemy_Path_Boss::entry_brakes(const Enemy& e) const {
    return e.y > stop_line() - entry_brake_depth && e.speed > entry_brake_speed;
}

bool Enemy_Path_Boss::entry_step(Enemy& e, float dt) const {
    // Example: dt 16 gives a factor of 1/16 + 0.9 = 0.9625, which brakes, while dt 5 gives 1.1,
    // which speeds the boss up. Steps under 1 ms skip the brake.
    if (dt >= entry_brake_shortest_step && entry_brakes(e)) e.speed *= brake_factor(dt);
    e.x += e.speed * e.dir_x * dt;
    e.y += e.speed * e.dir_y * dt;
    const float line = stop_line();
    // Down is +y. A NaN y never counts as past the line. On stopping, y is clamped but x keeps
    // that step's whole move.
    if (!(e.y > line)) return false;
    e.y = line;
    e.speed = 0.0f;
    e.path_state = 10;
    return true;
}

namespace {

// A number as a message shows it.
std::string shown(double value) { return sdk::float_to_text(static_cast<float>(value)); }

// Strictly below the limit. A NaN fails the test and is refused.
bool within_reach(float v) { return std::fabs(v) < boss_position_limit; }

std::string reach_text() {
    return "-" + shown(boss_position_limit) + " to " + shown(boss_position_limit) + " px";
}

std::string longest_text() { return shown(boss_longest_time) + " ms"; }

// The text of the child `tag` of `e`, trimmed; empty for a missing child.
std::string written(const sdk::Dom_Element& e, const std::string& tag) {
    // A missing child gives an empty string.
    sdk::Dom_Element c = e.first_child(tag);
    return c ? sdk::trim(c.get_text()) : std::string();
}

}  // namespace

// The boss must come down to its stop line, then to each phase's start,
// where it waits. The cards' own moves end with their time limits; their
// targets are held to the places a boss may go when the cards load.
std::string Enemy_Path_Boss::refusal(const Level_Event& ev, const sdk::Dom_Element& node,
                                     std::span<const Spellcard_Entry> phases) const {
    // `at` throws `std::out_of_range` when "params" has fewer than six fields.
    std::vector<std::string> params = sdk::split_text(written(node, "params"), ";");
    const std::string heading = sdk::trim(params.at(2));
    const std::string speed = sdk::trim(params.at(5));
    if (!within_reach(ev.x) || !within_reach(ev.y))
        return "'params' puts the boss at " + shown(ev.x) + ";" + shown(ev.y) + ", outside the " +
               reach_text() + " it may be sent to";

    // The entry in every sequence of steps the game can give it.
    const float line = stop_line();
    const std::string moves = "'params' speed " + speed + " px/s at heading " + heading;
    const std::string to_line = "its stop line at y " + shown(line);
    // The judgement comes from "world/boss_entry.h" and covers every sequence of steps, not just
    // one run.
    const Entry_Judgement entry = judge_entry(*this, event_template(ev), ev.time);
    const std::string late = "made up to " + shown(entry.longest_lateness) + " ms after its time " +
                             shown(ev.time) + " ms";
    switch (entry.end) {
        case Entry_End::arrives:
            break;
        case Entry_End::goes_up:
            // A boss made below its line is told apart from one whose heading simply points up.
            if (ev.y > line)
                return "'params' puts the boss at " + shown(ev.x) + ";" + shown(ev.y) + ", below " +
                       to_line + ", and speed " + speed + " px/s at heading " + heading +
                       " takes it back over the line and away from it in its first step, when it "
                       "is " +
                       late;
            return moves + " takes the boss up, away from " + to_line;
        case Entry_End::stands:
            // A speed of exactly 0 means the heading has no downward part at all.
            if (entry.standing_speed == 0.0f)
                return moves + " does not move the boss down: it stands at y " +
                       shown(entry.standing_y) + ", short of " + to_line;
            // The judgement works in px/ms, so the speed is multiplied by 1000 to show it in px/s.
            return moves + " leaves the boss standing at about y " + shown(entry.standing_y) +
                   ", short of " + to_line + ": at " + shown(entry.standing_speed * 1000.0f) +
                   " px/s down, a frame of " + std::to_string(frame_pace) +
                   " ms moves it less than y can change there";
        case Entry_End::out_of_reach:
            // Quotes whichever x bound lies further from 0, since that one passes the limit.
            return moves + " can take the boss as far as x " +
                   shown(std::fabs(entry.x_low) > std::fabs(entry.x_high) ? entry.x_low
                                                                          : entry.x_high) +
                   " on its way to " + to_line + " (" + late + "), outside the " + reach_text() +
                   " it may be sent to";
    }
    // The box starts from where the entry can end, at the line's y.
    float left = static_cast<float>(entry.x_low), right = static_cast<float>(entry.x_high);

    // Every place the boss goes lies in this box: where its entry ends, the
    // phases' starts and its cards' targets.
    float top = line, bottom = line;
    auto take = [&](float x, float y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    };
    for (size_t i = 0; i < phases.size(); ++i) {
        const Spellcard_Entry& p = phases[i];
        const std::string tag = "spellcard" + std::to_string(i + 1);
        if (!within_reach(p.start_x) || !within_reach(p.start_y))
            return tag + ": 'start_position' puts the boss at " + shown(p.start_x) + ";" +
                   shown(p.start_y) + ", outside the " + reach_text() + " it may be sent to";
        // The negated test also refuses a NaN wait.
        if (!(p.start_wait < boss_longest_time))
            return tag + ": 'start_wait' is " + written(node.first_child(tag), "start_wait") +
                   " ms; a wait must be shorter than " + longest_text();
        take(p.start_x, p.start_y);
        for (const Spellcard* card : {p.nonspell_card, p.spell_card})
            for (const Spell_Action& a : card->actions)
                if (a.kind == 0) take(static_cast<float>(a.a), static_cast<float>(a.b));
    }
    // The box's diagonal bounds every straight move between two places inside it. Example: a box
    // 300 wide and 400 tall gives 500, and at a start speed of 0.5 that move takes 1000 ms.
    const float across = std::hypot(right - left, bottom - top);
    for (size_t i = 0; i < phases.size(); ++i) {
        const Spellcard_Entry& p = phases[i];
        // A start speed of 0 or less places the boss at once.
        const std::string tag = "spellcard" + std::to_string(i + 1);
        if (p.start_speed > 0.0f && !(across / p.start_speed < boss_longest_time))
            return tag + ": 'start_speed' " + written(node.first_child(tag), "start_speed") +
                   " px/s takes up to " + shown(across / p.start_speed) + " ms to cross the " +
                   shown(across) + " px the boss moves in; a move must take less than " +
                   longest_text();
    }
    // An empty string accepts the boss.
    return {};
}

bool Enemy_Path_Boss::update(Enemy& e, float dt) {
    if (!e.is_boss) return false;
    EnemyBoss& b = static_cast<EnemyBoss&>(e);
    // These clocks keep counting through a dialog. The early return below freezes the script and
    // keeps the boss alive.
    b.hover_time += dt;
    if (b.acting) b.acting_time += dt;
    if (dialog_active) return true;

    switch (b.path_state) {
        // Hides the name effect and loads its spell-name look for later spell halves, then falls
        // through so the boss already moves in its first frame.
        case 0:
            b.acting = 0;
            b.moving = 0;
            b.hover_time = 0.0f;
            if (b.name_effect) {
                b.name_effect->alive = 0;
                b.name_effect->appearance = find_effect_appearance("spellcard_name");
                b.name_effect->behaviour = get_effect_behaviour("effect_stay_still");
                b.name_effect->value = 0;
            }
            b.path_state = 1;
            [[fallthrough]];
        case 1:
            // The return value is not used here. The state 10 that `entry_step` sets is acted on
            // in the next frame, and the rings stay pinned to the boss during the entry.
            entry_step(b, dt);
            b.ring_x = b.x;
            b.ring_y = b.y;
            break;
        case 10:
            if (b.has_dialog) {
                std::string name = b.dialog_name + (language == 0 ? "_rus" : "_jap");
                if (stage_presentation) {
                    // `dialog_active` is set only when a presentation exists. The event is logged
                    // in either case.
                    dialog_active = 1;
                    stage_presentation->start_dialog(name);
                }
                sdk::log_event("Game Event", "Start Boss Dialog %1", name);
            }
            prepare_first_phase(b);
            b.path_state = 11;
            break;
        case 11:
            // Runs only once `dialog_active` lets `update` through again, so the music starts
            // after the dialog.
            if (b.name == "rimea") sound_sink().play_music("02_glass_winter");
            b.path_state = 30;
            break;
        case 30: {
            if (!b.effects_done) {
                sdk::log_event("Debug", "Process spellcard effects");
                if (const Spellcard* card = half_card(b)) apply_boss_rings(b, *card);
                b.effects_done = 1;
            }
            b.action_clock += dt;
            const Spellcard_Entry& p = current_phase(b);
            // A move of no length (or of no time) has arrived, also in a
            // frame of step 0, which would otherwise divide 0 by 0.
            if (b.phase_offset > 0.0f && b.action_clock <= b.phase_offset) {
                float f = b.action_clock / b.phase_offset;
                b.x = b.move_start_x + (p.start_x - b.move_start_x) * f;
                b.y = b.move_start_y + (p.start_y - b.move_start_y) * f;
            } else {
                b.x = b.move_start_x = p.start_x;
                b.y = b.move_start_y = p.start_y;
                b.action_clock = 0.0f;
                b.action = 0;
                // `phase_offset` is reused to hold state 31's wait.
                b.phase_offset = p.start_wait;
                b.path_state = 31;
            }
            break;
        }
        case 31:
            b.action_clock += dt;
            // Strictly greater, so a wait of 0 ends in the first frame with dt above 0.
            if (b.action_clock > b.phase_offset) {
                const Spellcard_Entry& p = current_phase(b);
                b.action = 0;
                // Hit points are set again here, so the card starts with full hit points whatever
                // happened during the move and wait.
                b.boss_hp = b.half == 0 ? p.hp_nonspell : p.hp_spell;
                b.action_clock = 0.0f;
                b.time_limit = card_time(half_card(b));
                b.path_state = 20;
                spellcard_running = 1;
                sdk::log_event("Debug", "Launch spellcard effects");
                fade_layers(half_card(b), true);
                // The name effect shows only in spell halves, with the phase index as its value.
                if (b.half == 1 && b.name_effect) {
                    b.name_effect->age = 0.0f;
                    b.name_effect->alive = 1;
                    b.name_effect->value = b.phase;
                }
            }
            break;
        case 20: {
            const Spellcard* card = half_card(b);
            // A half with no card counts as a timeout, and any result other than 0 ends the half.
            int result = card ? card->run_action(b, dt) : 2;
            if (b.half == 1 && b.name_effect && b.name_effect->behaviour)
                b.name_effect->behaviour->update(*b.name_effect, dt);
            if (result != 0) end_half(b, result);
            break;
        }
        default:
            // State 40 and any other unlisted state move along the direction at `b.speed`. They
            // answer `rects_overlap` of the path and the boss's box, skipping the rings and the
            // alive test.
            b.x += b.speed * b.dir_x * dt;
            b.y += b.speed * b.dir_y * dt;
            return rects_overlap(*this, b.x - static_cast<float>(b.width / 2),
                                 b.y - static_cast<float>(b.height / 2),
                                 b.x + static_cast<float>(b.width / 2),
                                 b.y + static_cast<float>(b.height / 2));
    }
    follow_rings(b, dt);
    // Rings follow the boss in every state except the default one.
    return b.alive != 0;
}
