#include "sdk/message_box.h"

#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "sdk/display.h"
#include "sdk/session_end.h"

namespace sdk {

namespace {

// How long the box has to close once a signal asks the game to end, before
// it is killed: a box that ignores SIGTERM must not keep the game waiting.
constexpr auto box_grace = std::chrono::seconds(2);

// Whether the box's process has ended, without reaping it: until it is
// reaped its id stays taken, so its group can still be killed safely.
bool has_ended(pid_t box) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(box), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == box;
}

// In the box's process: the box goes to the server the game's window was
// on. SDL asks zenity first, which would take Wayland where both are named,
// and then draws one itself on X.
void keep_to(Display_Server server) {
    if (server == Display_Server::x11) {
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("WAYLAND_SOCKET");
        ::setenv("GDK_BACKEND", "x11", 1);
    } else {
        ::unsetenv("DISPLAY");
        ::setenv("GDK_BACKEND", "wayland", 1);
    }
}

// In the box's process: the signals that ask the game to end end the box,
// whatever the game was started with (a launcher that ignored SIGTERM, or
// held signals back, for itself).
void ended_by_signals() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    pthread_sigmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace

std::string wrapped_for_box(const std::string& text, size_t columns) {
    // Characters, not bytes, are counted, and a word is cut between them:
    // a UTF-8 continuation byte (10xxxxxx) belongs to the character before.
    const auto length = [](const std::string& s) {
        size_t n = 0;
        for (unsigned char c : s) n += (c & 0xc0) != 0x80;
        return n;
    };
    const auto cut_at = [columns](const std::string& s) {
        size_t n = 0, at = 0;
        for (; at < s.size(); ++at)
            if ((static_cast<unsigned char>(s[at]) & 0xc0) != 0x80 && n++ == columns) break;
        return at;
    };
    std::string out, line, word;
    const auto end_word = [&] {
        while (length(word) > columns) {
            // A word longer than a whole line (a long path) is cut.
            if (!line.empty()) out += line + '\n';
            line.clear();
            const size_t at = cut_at(word);
            out += word.substr(0, at) + '\n';
            word.erase(0, at);
        }
        if (word.empty()) return;
        if (!line.empty() && length(line) + 1 + length(word) > columns) {
            out += line + '\n';
            line.clear();
        }
        line += line.empty() ? word : ' ' + word;
        word.clear();
    };
    for (char c : text) {
        if (c != ' ' && c != '\n') {
            word += c;
            continue;
        }
        end_word();
        if (c == '\n') {
            out += line + '\n';
            line.clear();
        }
    }
    end_word();
    return out + line;
}

bool show_error_box(const std::string& title, const std::string& text) {
    const Display_Server server = Display_Setup::shown_on();
    // A game already asked to end does not wait for a player.
    if (server == Display_Server::none || end_signal() != 0) return false;
    // Wrapped, the box fits a small screen: SDL sizes its box to the longest
    // line, and zenity is told not to wrap.
    const std::string shown_text = wrapped_for_box(text);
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
        ended_by_signals();
        keep_to(server);
        // The box's own helpers (zenity) may talk on stderr; the game's
        // error is its one line.
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, 2);
        const int shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(),
                                                   shown_text.c_str(), nullptr);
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
        if (end_signal() != 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(-box, SIGTERM);
    const auto give_up = std::chrono::steady_clock::now() + box_grace;
    while (!has_ended(box) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // What is left of the group (a helper that outlived the box, or the box
    // itself) goes now.
    ::kill(-box, SIGKILL);
    ::waitpid(box, &status, 0);
    return true;
}

}  // namespace sdk
