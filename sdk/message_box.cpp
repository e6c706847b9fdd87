#include "sdk/message_box.h"

#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "sdk/display.h"
#include "sdk/session_end.h"

namespace sdk {

bool show_error_box(const std::string& title, const std::string& text) {
    // A game already asked to end does not wait for a player.
    if (!Display_Setup::reached_a_display() || end_signal() != 0) return false;
    // What this process has not written yet is not the box's to write.
    std::fflush(nullptr);
    // Signals are held back across the fork: one that came before the box
    // has put the watch's handlers back would be noted there, in the box's
    // own copy of the game, and lost.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    const pid_t box = ::fork();
    if (box == 0) {
        // A group of its own, with what it starts (SDL shows the box from a
        // child of its own, or through zenity), so that all of it ends
        // together.
        ::setpgid(0, 0);
        detail::forget_session_watch();
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        // The box's own helpers (zenity) may talk on stderr; the game's
        // error is its one line.
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, 2);
        const int shown =
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
        ::_exit(shown == 0 ? 0 : 1);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (box < 0) return false;
    ::setpgid(box, box);
    // The watch restarts waits a signal interrupts, so the signal is looked
    // for between short ones.
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(box, &status, WNOHANG);
        if (ended == box) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (ended < 0) return false;
        if (end_signal() != 0) {
            ::kill(-box, SIGTERM);
            ::waitpid(box, &status, 0);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace sdk
