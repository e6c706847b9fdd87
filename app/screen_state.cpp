/*
 * Turns two clock readings into the frame's step, capped at longest_game_step, and runs a fade's
 * timer until it passes fade_length and hands over to next_state.
 */
#include "app/screen_state.h"

#include <algorithm>

#include "world/replay_frame.h"

float frame_step(uint64_t now_ms, uint64_t previous_ms) {
    int32_t elapsed = static_cast<int32_t>(static_cast<uint32_t>(now_ms - previous_ms));
    return static_cast<float>(std::min(elapsed, longest_game_step));
}

bool advance_fade(float dt) {
    state_timer += dt;
    if (state_timer > fade_length) {
        app_state = next_state;
        state_timer = 0.0f;
        return true;
    }
    return false;
}
