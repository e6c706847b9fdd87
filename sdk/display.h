// Starting and stopping the display layer: SDL's video, events and joystick
// parts, SDL2_image and SDL2_ttf. One Display_Setup lives in main for the
// whole run; windows, textures and fonts left when it goes are retired first.
// Draw batching is asked of SDL explicitly (SDL_HINT_RENDER_BATCHING), and the
// OpenGL renderer is preferred unless SDL_RENDER_DRIVER says otherwise. While
// it lives it watches for the session ending the game (sdk/session_end.h).
#pragma once

namespace sdk {

// What the game says, and throws, where no display server could be reached.
inline constexpr const char* no_display_message =
    "Unable to start the display: no display is available (set DISPLAY or WAYLAND_DISPLAY, or "
    "SDL_VIDEODRIVER=offscreen to run without showing anything)";

enum class Display_Server { none, x11, wayland };

class Display_Setup {
public:
    // Throws "Unable to start the display: <reason>". Unless SDL_VIDEODRIVER
    // names a driver, only the display servers that DISPLAY and
    // WAYLAND_DISPLAY name are tried, and where none is reached it throws
    // no_display_message: a window nobody can see would leave the game
    // running unseen until killed. An X server that answers and refuses the
    // game (it lacks the server's cookie) is named instead, with the
    // server's reason; the X and Wayland libraries' own words on stderr are
    // then not printed.
    Display_Setup();
    ~Display_Setup();
    Display_Setup(const Display_Setup&) = delete;
    Display_Setup& operator=(const Display_Setup&) = delete;

    // Whether a Display_Setup is alive.
    static bool is_active();

    // The display server on which a window of this process was shown, one a
    // player looks at: X11's or Wayland's, never what the other drivers
    // draw on (offscreen, dummy, evdev, the console's kmsdrm), whatever
    // DISPLAY names meanwhile. The first one stays once the setup has gone.
    static Display_Server shown_on();
};

}  // namespace sdk
