#include "sdk/session_end.h"

#include <SDL.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "sdk/display_internal.h"

#if defined(MIREL_X11)
#include <X11/Xlib.h>
#endif
#if defined(MIREL_WAYLAND) && defined(SDL_VIDEO_DRIVER_WAYLAND)
#include <SDL_syswm.h>
#include <wayland-client.h>
#endif

namespace sdk {

namespace {

constexpr int watched_signals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous_actions[std::size(watched_signals)];
struct sigaction previous_pipe_action;
// The watched signals that were held back (blocked) when the watch began.
sigset_t held_back_before;
bool watching = false;
// The watch stays until the process ends, whatever ended the game, and the
// code the process then ends with.
bool kept_until_exit = false;
int exit_code_at_end = 0;
// The line saying why has been taken.
bool reason_taken = false;

// The first signal that asked; the ones after it change nothing. Any thread
// may take a signal, so the first is settled by one atomic exchange.
std::atomic<int> noted_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler must not lock");
// The name of the display whose connection was lost, once it was.
std::string lost_display;

bool session_has_ended() { return noted_signal != 0 || !lost_display.empty(); }

std::string display_lost_reason(const std::string& name) {
    return "The game ends: the connection to the display " + name + " was lost";
}

void note_signal(int signal) {
    int none = 0;
    noted_signal.compare_exchange_strong(none, signal);
}

void (*last_words)() = nullptr;

#if defined(MIREL_X11)

XIOErrorHandler previous_x_handler = nullptr;
bool x_handler_installed = false;

// Xlib calls this from inside the call that found the connection gone; it
// must not return there, and nothing may be asked of the display any more.
// The display's name is a field of the Display, not a request. Outside a
// game (no last words, the game not yet ended) Xlib's own handling stays.
int on_display_lost(Display* display) {
    if (!last_words && !kept_until_exit && !session_has_ended()) return previous_x_handler(display);
    if (last_words) {
        try {
            last_words();
        } catch (...) {
            // The words are the last: there is nothing left to report them to.
        }
    }
    // The first cause is the one named: a signal that came before.
    if (noted_signal == 0) {
        const char* name = XDisplayString(display);
        lost_display = name && *name ? name : "(unnamed)";
    }
    // Said after the save: the session that ended may have taken the
    // reader of stderr (a pipe) with it, and then the line goes nowhere. A
    // game that failed has said its line already.
    if (exit_code_at_end == 0)
        if (std::string why = take_session_end_reason(); !why.empty())
            std::fprintf(stderr, "%s\n", why.c_str());
    std::fflush(nullptr);
    // exit() would run the destructors of the globals and the libraries'
    // exit handlers, which may talk to the display that is gone.
    ::_exit(exit_code_at_end);
}

#endif

// The signals' handlers and Xlib's handler as they were before the watch.
void put_back_what_the_watch_took() {
#if defined(MIREL_X11)
    if (x_handler_installed) XSetIOErrorHandler(previous_x_handler);
    x_handler_installed = false;
#endif
    if (!watching) return;
    watching = false;
    for (size_t i = 0; i < std::size(watched_signals); ++i)
        sigaction(watched_signals[i], &previous_actions[i], nullptr);
    sigaction(SIGPIPE, &previous_pipe_action, nullptr);
    pthread_sigmask(SIG_BLOCK, &held_back_before, nullptr);
}

// One line saying why the session ended the game, or empty.
std::string session_end_reason() {
    if (!lost_display.empty()) return display_lost_reason(lost_display);
    const int signal = noted_signal;
    switch (signal) {
        case 0:
            return "";
        case SIGHUP:
            return "The game ends: the terminal it was started from closed (SIGHUP)";
        case SIGINT:
            return "The game ends: it was interrupted (SIGINT)";
        case SIGTERM:
            return "The game ends: it was asked to (SIGTERM)";
        default:
            return "The game ends: signal " + std::to_string(signal);
    }
}

}  // namespace

int end_signal() { return noted_signal; }

std::string take_session_end_reason() {
    if (reason_taken) return {};
    std::string why = session_end_reason();
    reason_taken = !why.empty();
    return why;
}

void keep_watching_until_exit(int exit_code) {
    kept_until_exit = true;
    exit_code_at_end = exit_code;
}

Last_Words::Last_Words(void (*save)()) { last_words = save; }
Last_Words::~Last_Words() { last_words = nullptr; }

namespace detail {

void watch_session_end() {
    noted_signal = 0;
    lost_display.clear();
    reason_taken = false;
    // The handlers are still in place where the session ended the game of
    // the watch before.
    if (watching) return;
    watching = true;
    sigset_t blocked, watched;
    pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    sigemptyset(&held_back_before);
    sigemptyset(&watched);
    for (size_t i = 0; i < std::size(watched_signals); ++i) {
        struct sigaction& previous = previous_actions[i];
        sigaction(watched_signals[i], nullptr, &previous);
        // A signal the caller chose to ignore (nohup) stays ignored.
        if (previous.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = note_signal;
        sigemptyset(&action.sa_mask);
        // Reads and waits the signal interrupts go on as if it had not come.
        action.sa_flags = SA_RESTART;
        sigaction(watched_signals[i], &action, nullptr);
        sigaddset(&watched, watched_signals[i]);
        if (sigismember(&blocked, watched_signals[i]) == 1)
            sigaddset(&held_back_before, watched_signals[i]);
    }
    // One held back by whatever started the game would wait there unseen:
    // the main thread takes it.
    pthread_sigmask(SIG_UNBLOCK, &watched, nullptr);
    // The reader of stderr (a `| tee`) may end with the session, and the X
    // server's socket may close before Xlib reads that it has: a write
    // there must fail as a write, not end the game before it has saved.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previous_pipe_action);
#if defined(MIREL_X11)
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) {
        previous_x_handler = XSetIOErrorHandler(on_display_lost);
        x_handler_installed = true;
    }
#endif
}

void stop_watching_session_end() {
    // Once the session has ended the game, the process is on its way out and
    // the watch stays until it is gone: the session may go on asking (a
    // second Ctrl+C, the SIGTERM and SIGHUP of a log-out) while SDL, the
    // sound and the globals are torn down, and the defaults put back here
    // would end the process by the signal, not with the game's exit code.
    if (!watching || session_has_ended() || kept_until_exit) return;
    put_back_what_the_watch_took();
}

void forget_session_watch() {
    put_back_what_the_watch_took();
    kept_until_exit = false;
    last_words = nullptr;
}

void on_quit_event() {
#if defined(MIREL_WAYLAND) && defined(SDL_VIDEO_DRIVER_WAYLAND)
    for (Window::Impl* w : live_windows()) {
        SDL_Window* window = window_of(w);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND ||
            wl_display_get_error(info.info.wl.display) == 0)
            continue;
        // The first cause is the one named: a signal that came before.
        if (noted_signal != 0) return;
        const char* name = std::getenv("WAYLAND_DISPLAY");
        lost_display = name && *name ? name : "wayland-0";
        return;
    }
#endif
}

}  // namespace detail

}  // namespace sdk
