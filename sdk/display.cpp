#include "sdk/display.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "sdk/core/exception.h"
#include "sdk/display_internal.h"
#include "sdk/render_device.h"
#include "sdk/session_end.h"

namespace sdk {

namespace {

int setups = 0;
bool display_reached = false;

bool named(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// The video drivers of the display servers the environment names, in SDL's
// own order: X11 (DISPLAY), then Wayland (WAYLAND_DISPLAY, or a socket
// handed over in WAYLAND_SOCKET). A Wayland display named by a relative
// name lies in XDG_RUNTIME_DIR, and without one it cannot be reached.
// Empty where nothing is named: SDL would otherwise probe the default
// Wayland socket (and say so on stderr), the console's own graphics, and
// then fall back on a driver that shows nothing.
std::string named_video_drivers() {
    std::string drivers;
    if (named("DISPLAY")) drivers = "x11";
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool wayland_reachable =
        named("WAYLAND_SOCKET") ||
        (wayland && *wayland && (*wayland == '/' || named("XDG_RUNTIME_DIR")));
    if (wayland_reachable) drivers += drivers.empty() ? "wayland" : ",wayland";
    return drivers;
}

}  // namespace

Display_Setup::Display_Setup() {
    if (setups++ > 0) return;
    // Draw calls are queued and sent together; the game relies on it.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // Environment variables of the same names still win over these.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The signals that end the session are watched here (session_end.h):
    // SDL's own handlers would take SIGINT and SIGTERM but not SIGHUP.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A driver asked for by name (the tests' offscreen one) is SDL's to
    // find; else only the display servers the environment names are tried.
    const bool driver_asked = named("SDL_VIDEODRIVER");
    if (!driver_asked) {
        const std::string drivers = named_video_drivers();
        if (drivers.empty()) {
            --setups;
            throw Exception(no_display_message);
        }
        // Over an empty SDL_VIDEODRIVER too; SDL_Quit clears it again.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_JOYSTICK) != 0) {
        --setups;
        // A later setup in this process reads SDL_VIDEODRIVER afresh.
        if (!driver_asked) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        // A server named but not there (a stale DISPLAY) is no display all
        // the same.
        throw Exception(driver_asked ? "Unable to start the display: " + std::string(SDL_GetError())
                                     : std::string(no_display_message));
    }
    IMG_Init(IMG_INIT_PNG);
    if (TTF_Init() != 0) {
        std::string why = TTF_GetError();
        IMG_Quit();
        SDL_Quit();
        --setups;
        throw Exception("Unable to start the display: " + why);
    }
    // The game reads keys, never text: with text input on, an input method
    // (a Japanese one, say) would take the letter keys for itself.
    SDL_StopTextInput();
    // The window system's own messages: a window manager tells of the frame
    // it draws only through a property of the window.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) detail::open_joystick(i);
    const char* driver = SDL_GetCurrentVideoDriver();
    display_reached =
        driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
    detail::watch_session_end();
}

Display_Setup::~Display_Setup() {
    if (--setups > 0) return;
    detail::stop_watching_session_end();
    detail::retire_all_devices();
    detail::close_all_joysticks();
    detail::release_all_keys();
    detail::close_all_fonts();
    while (TTF_WasInit()) TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

bool Display_Setup::is_active() { return setups > 0; }

bool Display_Setup::reached_a_display() { return display_reached; }

}  // namespace sdk
