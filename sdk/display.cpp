#include "sdk/display.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "sdk/core/exception.h"
#include "sdk/core/string_help.h"
#include "sdk/display_internal.h"
#include "sdk/render_device.h"
#include "sdk/session_end.h"
#include "sdk/stderr_hold.h"

#if defined(MIREL_X11)
#include <X11/Xlib.h>
#endif

namespace sdk {

namespace {

int setups = 0;
Display_Server shown_on_server = Display_Server::none;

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

// Whether a comma list of video drivers (SDL_VIDEODRIVER's) names X11's.
bool names_x11(const std::string& drivers) {
    for (const std::string& driver : split_text(drivers, ","))
        if (SDL_strcasecmp(driver.c_str(), "x11") == 0) return true;
    return false;
}

// The server's reason on one line: it comes with newlines of its own.
std::string one_line(const std::string& text) {
    std::string line;
    for (const std::string& word : split_text(text, " \r\n"))
        line += line.empty() ? word : " " + word;
    return line;
}

// Where the X server that DISPLAY names answered the game's connection and
// refused it (another user's, or one that wants a cookie the game was not
// given), the line that says so; else empty. A refusal tells the server's
// reason, which libxcb writes on stderr by itself and nowhere else; where
// nothing answers (a stale DISPLAY) it writes nothing, and where the server
// takes this connection it refused nothing.
std::string x_server_refusal() {
#if defined(MIREL_X11)
    Stderr_Hold hold;
    ::Display* display = XOpenDisplay(nullptr);
    const std::string said = one_line(hold.take());
    if (display) {
        XCloseDisplay(display);
        return {};
    }
    if (said.empty()) return {};
    return "Unable to start the display: the X server at DISPLAY \"" +
           std::string(std::getenv("DISPLAY")) + "\" refused the connection (" + said + ")";
#else
    return {};
#endif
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
    // What the drivers tried say by themselves on stderr is held back: where
    // none starts, it is said in the game's one line instead (a refusing X
    // server's reason, Wayland's word on a missing XDG_RUNTIME_DIR).
    // In the game no other thread runs yet; what another thread writes
    // meanwhile (in a test) is held back with it.
    Stderr_Hold hold;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_JOYSTICK) != 0) {
        --setups;
        const std::string why = SDL_GetError();
        // A later setup in this process reads SDL_VIDEODRIVER afresh.
        if (!driver_asked) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        // What the drivers tried said by themselves is said in the one line.
        const std::string said = one_line(hold.take());
        const bool x11_tried =
            named("DISPLAY") && (!driver_asked || names_x11(std::getenv("SDL_VIDEODRIVER")));
        if (const std::string refused = x11_tried ? x_server_refusal() : std::string();
            !refused.empty())
            throw Exception(refused);
        // A server named but not there (a stale DISPLAY) is no display all
        // the same.
        std::string line = driver_asked ? "Unable to start the display: " + why
                                        : std::string(no_display_message);
        if (!said.empty()) line += " (" + said + ")";
        throw Exception(line);
    }
    hold.release();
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

Display_Server Display_Setup::shown_on() { return shown_on_server; }

namespace detail {

void window_shown() {
    if (shown_on_server != Display_Server::none) return;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return;
    if (std::strcmp(driver, "x11") == 0) shown_on_server = Display_Server::x11;
    if (std::strcmp(driver, "wayland") == 0) shown_on_server = Display_Server::wayland;
}

}  // namespace detail

}  // namespace sdk
