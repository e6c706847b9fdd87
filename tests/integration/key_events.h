// Keys pressed on the running game's keyboard: events pushed into SDL's
// queue, which the game's message pump hands to its key handlers on the next
// frame, as the keyboard would.
#pragma once

#include <SDL.h>

namespace keys {

struct Key {
    SDL_Keycode sym;
    SDL_Scancode code;
};
inline constexpr Key z{SDLK_z, SDL_SCANCODE_Z};
inline constexpr Key x{SDLK_x, SDL_SCANCODE_X};
inline constexpr Key up{SDLK_UP, SDL_SCANCODE_UP};
inline constexpr Key down{SDLK_DOWN, SDL_SCANCODE_DOWN};
inline constexpr Key left{SDLK_LEFT, SDL_SCANCODE_LEFT};
inline constexpr Key right{SDLK_RIGHT, SDL_SCANCODE_RIGHT};
inline constexpr Key escape{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE};
inline constexpr Key home{SDLK_HOME, SDL_SCANCODE_HOME};
inline constexpr Key f11{SDLK_F11, SDL_SCANCODE_F11};

inline void send_key(const Key& k, bool pressed) {
    SDL_Event e{};
    e.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = k.sym;
    e.key.keysym.scancode = k.code;
    SDL_PushEvent(&e);
}

// Pressed and let go within one frame.
inline void tap(const Key& k) {
    send_key(k, true);
    send_key(k, false);
}

// The keys of frame `frame` of a player who shoots and weaves: Z is tapped,
// since held for the wind's charge time it would stop firing, and the arrows
// take the player left and right in turn.
inline void shoot_and_weave(int frame) {
    if (frame % 30 == 1) send_key(z, true);
    if (frame % 30 == 0) send_key(z, false);
    if (frame % 120 == 1) send_key(left, true);
    if (frame % 120 == 50) send_key(left, false);
    if (frame % 120 == 61) send_key(right, true);
    if (frame % 120 == 110) send_key(right, false);
}

}  // namespace keys
