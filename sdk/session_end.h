// How the session around the game ends it from outside: a signal asking the
// process to end (SIGINT from Ctrl+C, SIGTERM from `kill` or a shutdown,
// SIGHUP when the terminal that started it closes), or the loss of the
// connection to the display (the X server or the Wayland compositor ended,
// the desktop session logged out). Either way the game saves what a
// player's quit saves.
//
// The display setup (sdk::Display_Setup) watches for both while it lives.
// Once either has ended the game, the watch stays until the process ends:
// a signal that follows (a second Ctrl+C, the rest of a log-out) in the
// shutdown changes nothing. The game's own entry keeps the watch until the
// process ends however the game ends (keep_watching_until_exit): after the
// player's quit, and after an error, whose box a signal then closes
// (sdk/message_box.h). A signal is only noted (async-signal-safely), the
// first one only; the main loop asks for it once a frame and ends as at the
// player's quit. A signal that was ignored when the watch began (`nohup`)
// stays ignored. Any other signal keeps its default: SIGQUIT (its core dump
// is the point of it), a fault's (SIGSEGV, SIGABRT, ...), SIGKILL, and those
// nobody sends to end a game (SIGUSR1, SIGALRM, ...).
//
// A lost X display cannot wait for the next frame: Xlib ends the process
// from inside the call that found the loss, at any moment, the shutdown
// included (a log-out sends SIGHUP and takes the server down at once). So
// it is ended here instead: the last words given (file I/O only: no
// display call can be made any more) run while the game is running, then
// the one line says why, unless one has been said already (the first
// signal's, or the error's of a game that failed), and the process ends
// with the game's exit code: 0, or the one the game ended with. A lost
// Wayland compositor ends nothing by itself: SDL reports it as a quit
// event, which closes the windows as the player would, and the
// connection's error, read then, says it was no player's quit; what is
// asked of it afterwards, in the shutdown, fails quietly. The first cause
// is the one the line names, the display or the signal. SIGPIPE is ignored
// while the watch lives: a reader of stderr or a display socket gone with
// the session makes a write fail, not the game end before it has saved.
#pragma once

#include <string>

namespace sdk {

// The first signal that has asked the process to end since the watch began,
// or 0.
int end_signal();

// One line saying why the session ended the game (a signal, the display
// lost), the first time it is asked for once there is one; empty before
// and after, and where the player ended it. The game asks once it has saved, and once more as the
// process ends: a signal that came in between, while the game shut down
// after the player's quit, is told then.
std::string take_session_end_reason();

// For the game's own entry, from the moment its display is set up: the
// watch stays until the process is gone, so that a signal in the shutdown
// is noted and changes nothing, and a display lost once the game has ended
// (no last words any more) ends the process with `exit_code`; where that is
// not 0, the game has said the line of its failure, and nothing more is
// said. Asked again, the last exit code holds.
void keep_watching_until_exit(int exit_code = 0);

// While one lives, a lost display runs `save` (which must make no display
// call) before the process ends. Not nested.
class Last_Words {
public:
    explicit Last_Words(void (*save)());
    ~Last_Words();
    Last_Words(const Last_Words&) = delete;
    Last_Words& operator=(const Last_Words&) = delete;
};

namespace detail {
// Started right after SDL's video is, and stopped before it is.
void watch_session_end();
void stop_watching_session_end();
// In a child process of the game's: the signals and a lost display are
// handled as before the watch began.
void forget_session_watch();
// SDL's quit event has come: under Wayland, it may be the connection's loss.
void on_quit_event();
}  // namespace detail

}  // namespace sdk
