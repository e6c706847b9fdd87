// What a player set survives the end of the session. Each row runs the game
// in a child process of its own (the real start-up, archive and main loop,
// under an Xvfb of its own or the offscreen driver), started from a
// config.dat with lives 1, language 0 and a best score of 0. A scripted
// player either changes lives and language on the options screen without
// leaving it, or plays until the score panel shows a new best score and
// pauses. Then the session ends the game from outside: SIGTERM, SIGINT,
// SIGHUP (the terminal closed) or the display ending (the desktop session
// logged out: the X server, or the Wayland compositor the game was on). Checked as a player would
// find it: config.dat holds what the game held, the game ended with exit code 0, and one line on
// stderr said why. In two rows stderr is a pipe whose reader (a `| tee`) ends with the session,
// just before the game is ended. In three, the session goes on asking: SIGTERM, SIGINT and SIGHUP
// in turn, one a millisecond, from the first signal (or the display's end) until the game has
// ended, and one more in the game's process as its last act, where main's return and the exit
// handlers would be; none of them may change the exit code, the line, or what was saved. In four,
// the session logs out: SIGHUP, and the display ends a few milliseconds later, while the game
// ends; in one more the player quits and the X server ends as the game shuts down. Google
// Test first: Xlib's macros (None, Bool, ...) would break its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/application.h"
#include "app/config_file.h"
#include "app/game_entry.h"
#include "app/screen_state.h"
#include "tests/common/scratch_dir.h"
#include "tests/integration/key_events.h"
#include "wayland_compositor.h"
#include "world/run_flags.h"
#include "world/settings.h"
#include "x_server.h"

namespace {

using namespace integration_test;
using namespace std::chrono_literals;

enum class Player_Did { changed_options, reached_best_score };
enum class Video { x11, wayland, offscreen };
// How the session ends the game: a signal, or 0 for its display ending.
constexpr int display_ends = 0;

struct Row {
    const char* name;
    Player_Did did;
    Video video;
    int end;
    const char* said;  // in the line on stderr
    bool reader_ends = false;
    bool more_signals = false;  // follow the end until the game has ended
    // After the signal (or the player's quit), the display ends this many
    // milliseconds later.
    int display_ends_after_ms = -1;
};

// The player quits by the menu once done; what the row then ends is the
// display, as the game shuts down.
constexpr int player_quits = -1;

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

const Row rows[] = {
    {"OptionsThenSigterm", Player_Did::changed_options, Video::x11, SIGTERM, "(SIGTERM)"},
    {"OptionsThenSigint", Player_Did::changed_options, Video::x11, SIGINT, "(SIGINT)"},
    {"OptionsThenSighup", Player_Did::changed_options, Video::x11, SIGHUP, "(SIGHUP)"},
    {"OptionsThenSighupOffscreen", Player_Did::changed_options, Video::offscreen, SIGHUP,
     "(SIGHUP)"},
    {"OptionsThenXServerEnds", Player_Did::changed_options, Video::x11, display_ends,
     "the connection to the display"},
    {"BestScoreThenSigterm", Player_Did::reached_best_score, Video::x11, SIGTERM, "(SIGTERM)"},
    {"BestScoreThenSighup", Player_Did::reached_best_score, Video::x11, SIGHUP, "(SIGHUP)"},
    {"BestScoreThenXServerEnds", Player_Did::reached_best_score, Video::x11, display_ends,
     "the connection to the display"},
    {"OptionsThenCompositorEnds", Player_Did::changed_options, Video::wayland, display_ends,
     "the connection to the display mirel-test was lost"},
    {"BestScoreThenCompositorEnds", Player_Did::reached_best_score, Video::wayland, display_ends,
     "the connection to the display mirel-test was lost"},
    {"OptionsThenSighupWithTheReaderOfItsOutputGone", Player_Did::changed_options, Video::x11,
     SIGHUP, "", true},
    {"OptionsThenXServerEndsWithTheReaderOfItsOutputGone", Player_Did::changed_options, Video::x11,
     display_ends, "", true},
    {"OptionsThenSigtermAndMore", Player_Did::changed_options, Video::x11, SIGTERM, "(SIGTERM)",
     false, true},
    {"BestScoreThenSighupAndMoreOffscreen", Player_Did::reached_best_score, Video::offscreen,
     SIGHUP, "(SIGHUP)", false, true},
    // Whichever the game notices first, the signals or the lost compositor,
    // is the one its line names.
    {"OptionsThenCompositorEndsAndSignalsFollow", Player_Did::changed_options, Video::wayland,
     display_ends, "", false, true},
    // A log-out: the session's SIGHUP, and its display server gone at once.
    {"OptionsThenSighupAndTheXServerEndsAtOnce", Player_Did::changed_options, Video::x11, SIGHUP,
     "(SIGHUP)", false, false, 0},
    {"OptionsThenSighupAndTheXServerEnds5msLater", Player_Did::changed_options, Video::x11, SIGHUP,
     "(SIGHUP)", false, false, 5},
    {"BestScoreThenSighupAndTheXServerEnds20msLater", Player_Did::reached_best_score, Video::x11,
     SIGHUP, "(SIGHUP)", false, false, 20},
    {"OptionsThenSighupAndTheCompositorEnds5msLater", Player_Did::changed_options, Video::wayland,
     SIGHUP, "(SIGHUP)", false, false, 5},
    // The display may end before the game has or after: its line at most.
    {"OptionsThenQuitAndTheXServerEnds", Player_Did::changed_options, Video::x11, player_quits,
     "the connection to the display", false, false, 0},
};

constexpr int asking_signals[] = {SIGTERM, SIGINT, SIGHUP};

// config.dat as the game writes it, with its defaults but for lives 1 and a
// best score of 0, in the working (scratch) folder.
void write_starting_settings() {
    config_file_unreadable = false;
    reset_config_defaults();
    start_lives = 1;
    hi_score = 0;
    save_config();
}

// The scripted player, one step a frame. Every step waits 20 frames, past
// any animation of the menus (100 ms), however long the frames take. Once
// what the row wants is done, the best score the game holds is written on
// `ready`.
struct Script {
    Player_Did did;
    int ready;
    bool quit_when_done = false;
    int frame = 0, in_state = 0, game_frames = 0;
    int32_t last_state = -1;
    bool paused = false, told = false;

    void tell(Application& a) {
        if (told) return;
        told = true;
        if (quit_when_done) a.quit = true;
        uint32_t best = hi_score;
        if (::write(ready, &best, sizeof best) != static_cast<ssize_t>(sizeof best)) ::_exit(4);
    }

    void operator()(Application& a) {
        ++frame;
        if (app_state != last_state) {
            last_state = app_state;
            in_state = 0;
        }
        ++in_state;
        // Nothing the row wants came: the game ends, and the test says so.
        if (frame > 20000 && !told) a.quit = true;
        if (app_state == state_game) play();
        if (in_state % 20 != 0) return;
        const int entry = did == Player_Did::changed_options ? 2 : 0;
        switch (app_state) {
            case state_main_menu:
                if (a.menu.cursor != entry)
                    keys::tap(a.menu.cursor > entry ? keys::up : keys::down);
                else
                    keys::tap(keys::z);
                break;
            case state_options:
                // Lives on entry 0, the language on entry 4.
                if (start_lives != 3)
                    keys::tap(a.menu.cursor != 0 ? keys::up : keys::right);
                else if (language != 1)
                    keys::tap(a.menu.cursor != 4 ? keys::down : keys::right);
                else
                    tell(a);
                break;
            case state_pause:
                if (paused) tell(a);
                break;
            default:
                break;
        }
    }

    // Shoots and weaves until the score panel has raised the best score
    // above the one on disk, then pauses.
    void play() {
        ++game_frames;
        if (paused) return;
        if (hi_score_unsaved()) {
            keys::send_key(keys::z, false);
            keys::tap(keys::escape);
            paused = true;
            return;
        }
        keys::shoot_and_weave(game_frames);
    }
};

// The game, as main runs it, in a child process whose stderr is `errors`;
// its exit code is the one main would return. `not_its` is closed there (the
// read end of a pipe the game writes to, or -1).
pid_t start_game(const Row& row, const std::string& display, const std::string& runtime_dir,
                 int ready, int errors, int not_its) {
    // What this process has not written yet is not the child's to write.
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::dup2(errors, 2);
    if (not_its >= 0) ::close(not_its);
    if (row.video == Video::x11) {
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ::setenv("DISPLAY", display.c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
    } else if (row.video == Video::wayland) {
        ::setenv("SDL_VIDEODRIVER", "wayland", 1);
        ::setenv("WAYLAND_DISPLAY", Wayland_Compositor::socket_name, 1);
        ::setenv("XDG_RUNTIME_DIR", runtime_dir.c_str(), 1);
        ::unsetenv("DISPLAY");
    } else {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    Script script{row.did, ready, row.end == player_quits};
    const int code = run_game({}, [&script](Application& a) { script(a); });
    // Past the display's teardown, where main returns and the exit
    // handlers and the destructors of the globals run.
    if (row.more_signals)
        for (int signal : asking_signals) ::raise(signal);
    ::_exit(code);
}

// The best score the game held when the row's work was done; nothing when
// the game ended (or `deadline` passed) first.
std::optional<uint32_t> wait_for_ready(int fd, std::chrono::milliseconds deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(deadline.count())) <= 0) return std::nullopt;
    uint32_t best = 0;
    if (::read(fd, &best, sizeof best) != static_cast<ssize_t>(sizeof best)) return std::nullopt;
    return best;
}

// The child's wait status, or nothing when it has not ended by `deadline`
// (then it is killed). With `more_signals`, SIGTERM, SIGINT and SIGHUP are
// sent to it in turn, one a millisecond, until it has ended.
std::optional<int> wait_for_end(pid_t pid, std::chrono::milliseconds deadline,
                                bool more_signals = false) {
    int status = 0;
    size_t next = 0;
    auto ended = [&] {
        if (more_signals) ::kill(pid, asking_signals[next++ % std::size(asking_signals)]);
        return ::waitpid(pid, &status, WNOHANG) == pid;
    };
    if (wait_until(ended, deadline, 1ms)) return status;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return std::nullopt;
}

// Whether `signal`, sent to the process `pid`, waits there to be taken.
bool pending(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("ShdPnd:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

std::vector<std::string> lines_starting(const std::string& text, const std::string& start) {
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(start, 0) == 0) found.push_back(line);
    return found;
}

std::string status_text(int status) {
    if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

class Session_End : public testing::TestWithParam<Row> {};

TEST_P(Session_End, WhatThePlayerSetIsSaved) {
    const Row& row = GetParam();
    Scratch_Dir dir;
    std::unique_ptr<X_Server> server;
    std::unique_ptr<Wayland_Compositor> compositor;
    if (row.video != Video::offscreen) {
        // Under Wayland, the X server that shows the compositor's 1024 x 768.
        const bool wayland = row.video == Video::wayland;
        server =
            std::make_unique<X_Server>(wayland ? 1280 : 1024, wayland ? 1024 : 768, dir.path());
        if (!server->started())
            return lacking("no X server could be started: " + server->why_not());
    }
    if (row.video == Video::wayland) {
        compositor = std::make_unique<Wayland_Compositor>(*server, dir.path());
        if (!compositor->started())
            return lacking("no Wayland compositor could be started: " + compositor->why_not());
    }
    write_starting_settings();

    int ready[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    const std::filesystem::path errors = dir.path() / "mirel.txt";
    int error_fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(error_fd, 0);
    int reader[2] = {-1, -1};
    if (row.reader_ends) {
        // Nobody reads it: it holds all the game writes until then.
        ASSERT_EQ(::pipe2(reader, O_CLOEXEC), 0);
        ASSERT_GT(::fcntl(reader[1], F_SETPIPE_SZ, 1 << 20), 0);
    }
    pid_t game =
        start_game(row, server ? server->name() : "", compositor ? compositor->runtime_dir() : "",
                   ready[1], row.reader_ends ? reader[1] : error_fd, reader[0]);
    ::close(ready[1]);
    ::close(error_fd);
    if (row.reader_ends) ::close(reader[1]);
    // A hang guard only: the game gets there in seconds.
    std::optional<uint32_t> best = wait_for_ready(ready[0], 180s);
    ::close(ready[0]);
    if (row.reader_ends) ::close(reader[0]);
    if (!best) {
        wait_for_end(game, 1ms);
        FAIL() << "the game ended or stalled before the player was done:\n" << file_text(errors);
    }

    auto end_display = [&] {
        if (compositor)
            compositor->end();  // asked to end, as at a log-out, and waited for
        else
            server.reset();
    };
    if (row.end == display_ends)
        end_display();
    else if (row.end != player_quits)
        ::kill(game, row.end);
    if (row.display_ends_after_ms >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(row.display_ends_after_ms));
        end_display();
    }
    // The rest follow once the game has taken the first: two signals pending
    // at once may be taken in either order.
    if (row.more_signals && row.end > 0)
        wait_until([&] { return !pending(game, row.end); }, 60s, 1ms);
    std::optional<int> status = wait_for_end(game, 60s, row.more_signals);
    const std::string said = file_text(errors);
    ASSERT_TRUE(status) << "the game did not end; it said:\n" << said;
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << "the game ended with " << status_text(*status) << "; it said:\n"
        << said;

    std::vector<uint8_t> saved = Scratch_Dir::read("config.dat");
    ASSERT_EQ(saved.size(), 33u);
    if (row.did == Player_Did::changed_options) {
        EXPECT_EQ(saved[17], 3) << "lives";
        EXPECT_EQ(saved[32], 1) << "language";
    } else {
        uint32_t saved_best =
            saved[13] | (saved[14] << 8) | (saved[15] << 16) | (uint32_t{saved[16]} << 24);
        EXPECT_GT(*best, 0u);
        EXPECT_EQ(saved_best, *best) << "the best score the game held";
    }
    if (row.reader_ends) return;  // what it said went nowhere

    std::vector<std::string> why = lines_starting(said, "The game ends: ");
    if (row.end == player_quits && why.empty()) {
        EXPECT_EQ(said, "") << "the game ended before its display, and said nothing";
        return;
    }
    ASSERT_EQ(why.size(), 1u) << "one line says why the game ended; the game said:\n" << said;
    EXPECT_NE(why[0].find(row.said), std::string::npos) << why[0];
    // Nothing else: no line of Xlib's or of the Wayland library's. Under
    // Wayland, libdecor says at the start that it has no plugin to draw a
    // title bar with; that is the machine's, not the end's.
    std::string rest;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Couldn't open plugin directory", 0) != 0 &&
            line.rfind("No plugins found, falling back on no decorations", 0) != 0)
            rest += line + "\n";
    EXPECT_EQ(rest, why[0] + "\n") << "the game said more than its line";
}

INSTANTIATE_TEST_SUITE_P(Rows, Session_End, testing::ValuesIn(rows),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

}  // namespace
