#include "sdk/session_end.h"

#include <SDL.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>

#if defined(MIREL_X11)
#include <X11/Xlib.h>
#endif

namespace sdk {

namespace {

constexpr int watched_signals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous_actions[std::size(watched_signals)];
struct sigaction previous_pipe_action;
bool watching = false;

volatile std::sig_atomic_t noted_signal = 0;

void note_signal(int signal) { noted_signal = signal; }

void (*last_words)() = nullptr;

#if defined(MIREL_X11)

XIOErrorHandler previous_x_handler = nullptr;
bool x_handler_installed = false;

// Xlib calls this from inside the call that found the connection gone; it
// must not return there, and nothing may be asked of the display any more.
// The display's name is a field of the Display, not a request. Without last
// words (no game running) Xlib's own handling stays.
int on_display_lost(Display* display) {
    if (!last_words) return previous_x_handler(display);
    try {
        last_words();
    } catch (...) {
        // The words are the last: there is nothing left to report them to.
    }
    // Said after the save: the session that ended may have taken the
    // reader of stderr (a pipe) with it, and then the line goes nowhere.
    const char* name = XDisplayString(display);
    std::fprintf(stderr, "The game ends: the connection to the display %s was lost\n",
                 name && *name ? name : "(unnamed)");
    std::fflush(nullptr);
    // exit() would run the destructors of the globals and the libraries'
    // exit handlers, which may talk to the display that is gone.
    ::_exit(0);
}

#endif

}  // namespace

int end_signal() { return noted_signal; }

std::string end_signal_reason(int signal) {
    switch (signal) {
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

Last_Words::Last_Words(void (*save)()) { last_words = save; }
Last_Words::~Last_Words() { last_words = nullptr; }

namespace detail {

void watch_session_end() {
    if (watching) return;
    watching = true;
    noted_signal = 0;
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
    }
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
    if (!watching) return;
    watching = false;
#if defined(MIREL_X11)
    if (x_handler_installed) XSetIOErrorHandler(previous_x_handler);
    x_handler_installed = false;
#endif
    for (size_t i = 0; i < std::size(watched_signals); ++i)
        sigaction(watched_signals[i], &previous_actions[i], nullptr);
    sigaction(SIGPIPE, &previous_pipe_action, nullptr);
}

}  // namespace detail

}  // namespace sdk
