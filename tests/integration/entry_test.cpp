// The executable's entry: a failure that escapes start-up is reported on
// stderr as one "Exception caught: " line naming what is missing, and the
// program ends with -1 at once (no console waits for a key); without a
// display it stops at once, saying only that, and shows no box; on a
// display it shows the error in a box, which a signal closes; asked to, it
// ends by itself at the title. Google Test first: Xlib's macros (None,
// Bool, ...) would break its own.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "archive_entries.h"
#include "child_process.h"
#include "x_server.h"
// After x_server.h, which brings Xlib in after Google Test.
#include <X11/Xutil.h>

#include "tests/common/scratch_dir.h"

namespace {

TEST(Entry, MissingArchiveEndsWithOneClearLine) {
    Scratch_Dir dir;
    // A copy of the program with no archive beside it or in the folder.
    std::filesystem::copy_file(integration_test::built_program("mirel"), dir.path() / "mirel");
    // The sanitizer build's leak checker is off here as for the other
    // end-to-end tests (sanitizer_options.cpp).
    int status = std::system(
        "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ./mirel "
        "2> err.txt < /dev/null");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255) << "exit code -1";
    std::ifstream err("err.txt");
    std::stringstream text;
    text << err.rdbuf();
    EXPECT_NE(text.str().find("Exception caught: "), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("mirel.res"), std::string::npos) << text.str();
    // The settings were written before the archive was needed.
    EXPECT_EQ(std::filesystem::file_size("config.dat"), 33u);
}

// The viewable window titled "Mirel" at any depth under `w`, whatever the
// encoding of its title (SDL's box sets it as UTF-8, which XFetchName does
// not read); 0 where there is none.
::Window error_box(Display* d, ::Window w) {
    XTextProperty name{};
    XWindowAttributes a;
    if (XGetWMName(d, w, &name) && name.value) {
        const bool titled =
            std::string(reinterpret_cast<char*>(name.value), name.nitems) == "Mirel";
        XFree(name.value);
        if (titled && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
    }
    ::Window root, parent, *children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) found = error_box(d, children[i]);
        if (children) XFree(children);
    }
    return found;
}

bool box_shown(Display* d, ::Window w) { return error_box(d, w) != 0; }

// Waits for the game's error box: its process is there, and a window titled
// "Mirel" shows (the game's own, titled so too, has gone by then); 0 where
// none came within `limit`.
::Window wait_for_box(const integration_test::Background_Program& game,
                      const integration_test::X_Server& server, std::chrono::seconds limit) {
    const std::string children =
        "/proc/" + std::to_string(game.pid()) + "/task/" + std::to_string(game.pid()) + "/children";
    ::Window box = 0;
    integration_test::wait_until(
        [&] {
            return !integration_test::file_text(children).empty() &&
                   (box = error_box(server.display(), DefaultRootWindow(server.display())));
        },
        limit);
    return box;
}

// The same end on every kind of display, with a standard input that never
// ends, so a program that waited for a key or for a box to be closed would
// hang here instead: the error box shows only on a real desktop display.
// The headless drivers serve those who ask for them; where SDL would fall
// back on one by itself, for want of a display server, the game would run
// unseen, so it stops there saying so. Its line is all it says: nothing
// probes a display the environment does not name (the Wayland library
// would say that XDG_RUNTIME_DIR is not set), and no box is tried where no
// display was reached (SDL would ask zenity, found here on PATH, which
// would say it cannot open the display, or show the box on a server that
// came up after the game gave up). A driver that shows nothing on a display
// server (evdev) asks no box of the X server that DISPLAY names either.
TEST(Entry, EscapingExceptionNeverWaitsWhateverTheDisplay) {
    using namespace integration_test;
    Scratch_Dir dir;
    // A server that would show a box, were one asked of it.
    X_Server server(1024, 768, dir.path());
    if (!server.started()) return lacking("no X server could be started: " + server.why_not());
    std::ofstream("mirel.res") << "this is not a zip archive\n";
    const std::filesystem::path asked = dir.path() / "zenity-was-asked";
    std::filesystem::create_directory(dir.path() / "bin");
    const std::filesystem::path zenity = dir.path() / "bin" / "zenity";
    std::ofstream(zenity) << "#!/bin/sh\ntouch '" << asked.string()
                          << "'\necho 'Gtk-WARNING **: cannot open display' >&2\nexit 1\n";
    std::filesystem::permissions(zenity, std::filesystem::perms::owner_all);
    const std::string path = (dir.path() / "bin").string() + ":" + std::getenv("PATH");
    const std::string bad_archive = "Exception caught: Unable to open archive: mirel.res";
    const std::string no_display =
        "Exception caught: Unable to start the display: no display is available";
    // A driver asked for by name is the only one tried; where it cannot
    // start, SDL's reason is the line's, with what the driver's own library
    // said folded into it.
    const std::string x11_asked = "Exception caught: Unable to start the display: x11 not available";
    const std::string wayland_asked =
        "Exception caught: Unable to start the display: wayland,x11 not available (error: "
        "XDG_RUNTIME_DIR is invalid or not set in the environment.)";
    const std::string kmsdrm_asked =
        "Exception caught: Unable to start the display: kmsdrm not available";
    struct Case {
        const char* display;
        std::map<std::string, std::string> env;
        const std::string& message;
    };
    const Case cases[] = {
        {"offscreen driver", {{"SDL_VIDEODRIVER", "offscreen"}}, bad_archive},
        {"dummy driver", {{"SDL_VIDEODRIVER", "dummy"}}, bad_archive},
        {"a driver that shows nothing on X (evdev), with an X server named",
         {{"SDL_VIDEODRIVER", "evdev"}, {"DISPLAY", server.name()}, {"WAYLAND_DISPLAY", ""}},
         bad_archive},
        {"offscreen driver, no display server",
         {{"SDL_VIDEODRIVER", "offscreen"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
         bad_archive},
        {"no display at all",
         {{"SDL_VIDEODRIVER", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
         no_display},
        {"no display at all, and no XDG_RUNTIME_DIR",
         {{"SDL_VIDEODRIVER", ""},
          {"DISPLAY", ""},
          {"WAYLAND_DISPLAY", ""},
          {"XDG_RUNTIME_DIR", ""}},
         no_display},
        {"an X server that is not there (a stale DISPLAY)",
         {{"SDL_VIDEODRIVER", ""}, {"DISPLAY", display_with_no_server()}, {"WAYLAND_DISPLAY", ""}},
         no_display},
        {"a Wayland socket that is not there",
         {{"SDL_VIDEODRIVER", ""},
          {"DISPLAY", ""},
          {"WAYLAND_DISPLAY", "wayland-mirel-none"},
          {"XDG_RUNTIME_DIR", dir.path().string()}},
         no_display},
        {"a Wayland display named, and no XDG_RUNTIME_DIR to find it in",
         {{"SDL_VIDEODRIVER", ""},
          {"DISPLAY", ""},
          {"WAYLAND_DISPLAY", "wayland-0"},
          {"XDG_RUNTIME_DIR", ""}},
         no_display},
        {"neither server there",
         {{"SDL_VIDEODRIVER", ""},
          {"DISPLAY", display_with_no_server()},
          {"WAYLAND_DISPLAY", "wayland-mirel-none"},
          {"XDG_RUNTIME_DIR", dir.path().string()}},
         no_display},
        {"x11 asked for, no display",
         {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
         x11_asked},
        {"x11 asked for, a stale DISPLAY",
         {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", display_with_no_server()}},
         x11_asked},
        {"wayland then x11 asked for, no XDG_RUNTIME_DIR",
         {{"SDL_VIDEODRIVER", "wayland,x11"},
          {"DISPLAY", ""},
          {"WAYLAND_DISPLAY", ""},
          {"XDG_RUNTIME_DIR", ""}},
         wayland_asked},
        {"the console's graphics asked for, with none to have",
         {{"SDL_VIDEODRIVER", "kmsdrm"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
         kmsdrm_asked},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> env = c.env;
        env["PATH"] = path;
        Child_Result r = run_child(built_program("mirel"), {}, environment_with(env),
                                   dir.path().string(), std::chrono::seconds(30));
        ASSERT_TRUE(r.finished) << c.display << ": still running, waiting on something";
        EXPECT_EQ(r.exit_code, 255) << c.display;
        EXPECT_EQ(r.error_output.rfind(c.message, 0), 0u) << c.display << ": " << r.error_output;
        EXPECT_EQ(std::count(r.error_output.begin(), r.error_output.end(), '\n'), 1)
            << c.display << ": one line, and nothing else:\n"
            << r.error_output;
        EXPECT_FALSE(std::filesystem::exists(asked)) << c.display << ": a box was tried";
        EXPECT_FALSE(box_shown(server.display(), DefaultRootWindow(server.display())))
            << c.display << ": a box was shown";
        std::filesystem::remove(asked);
    }
}

// An X server that answers and refuses the game (started by another user,
// or under su without the session's cookie) is named in the one line, with
// the server's reason, which nothing else prints; the game never waits. One
// that takes the game's cookie starts it, and it quits at the title.
TEST(Entry, AnXServerThatRefusesTheGameIsNamedInItsLine) {
    using namespace integration_test;
    Scratch_Dir dir;
    X_Server server(640, 480, dir.path(), X_Server::Cookie{"0123456789abcdef"});
    if (!server.started()) return lacking("no X server could be started: " + server.why_not());
    write_cookie_file(dir.path() / "right.auth", "0123456789abcdef");
    write_cookie_file(dir.path() / "other.auth", "fedcba9876543210");
    const std::string refused =
        "Exception caught: Unable to start the display: the X server at DISPLAY \"" +
        server.name() + "\" refused the connection (";
    const std::string other_cookie = (dir.path() / "other.auth").string();
    struct Case {
        const char* start;
        std::map<std::string, std::string> env;
        const char* reason;  // the server's; null where it takes the game
    };
    const Case cases[] = {
        {"no cookie: no XAUTHORITY, none in HOME",
         {{"XAUTHORITY", ""}, {"HOME", dir.path().string()}},
         "Authorization required"},
        {"no cookie: XAUTHORITY names no file",
         {{"XAUTHORITY", (dir.path() / "none").string()}},
         "Authorization required"},
        {"another cookie", {{"XAUTHORITY", other_cookie}}, "Invalid MIT-MAGIC-COOKIE-1 key"},
        {"another cookie, the X11 driver asked for by name",
         {{"XAUTHORITY", other_cookie}, {"SDL_VIDEODRIVER", "x11"}},
         "Invalid MIT-MAGIC-COOKIE-1 key"},
        {"another cookie, and a Wayland display that is not there",
         {{"XAUTHORITY", other_cookie},
          {"WAYLAND_DISPLAY", "wayland-mirel-none"},
          {"XDG_RUNTIME_DIR", dir.path().string()}},
         "Invalid MIT-MAGIC-COOKIE-1 key"},
        {"the server's cookie",
         {{"XAUTHORITY", (dir.path() / "right.auth").string()}, {"MIREL_QUIT_AT_TITLE", "1"}},
         nullptr},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> env = {
            {"SDL_VIDEODRIVER", ""}, {"DISPLAY", server.name()}, {"WAYLAND_DISPLAY", ""}};
        for (const auto& [key, value] : c.env) env[key] = value;
        Child_Result r = run_child(built_program("mirel"), {}, environment_with(env),
                                   dir.path().string(), std::chrono::seconds(60));
        ASSERT_TRUE(r.finished) << c.start << ": still running, waiting on something";
        if (!c.reason) {
            EXPECT_EQ(r.exit_code, 0) << c.start << ": " << r.error_output;
            EXPECT_EQ(r.error_output, "") << c.start;
            continue;
        }
        EXPECT_EQ(r.exit_code, 255) << c.start << ": " << r.error_output;
        EXPECT_EQ(r.error_output.rfind(refused + c.reason, 0), 0u)
            << c.start << ": " << r.error_output;
        EXPECT_EQ(std::count(r.error_output.begin(), r.error_output.end(), '\n'), 1)
            << c.start << ": one line, and nothing else:\n"
            << r.error_output;
    }
}

// On a display the game reached, its error shows in a box too, which waits
// for the player; a signal asking the game to end closes it, and the game
// ends as at any signal: saying why in one more line. It had failed, so its
// exit code stays -1.
TEST(Entry, ASignalClosesTheErrorBox) {
    using namespace integration_test;
    Scratch_Dir dir;
    X_Server server(1024, 768, dir.path());
    if (!server.started()) return lacking("no X server could be started: " + server.why_not());
    std::ofstream("mirel.res") << "this is not a zip archive\n";
    const std::filesystem::path errors = dir.path() / "mirel.txt";
    Background_Program game(
        built_program("mirel"), {},
        environment_with(
            {{"SDL_VIDEODRIVER", ""}, {"DISPLAY", server.name()}, {"WAYLAND_DISPLAY", ""}}),
        dir.path().string(), errors.string());
    // The game's own window shows before the archive is read, and goes
    // before the box is made, in a child process of the game's.
    ASSERT_NE(wait_for_box(game, server, std::chrono::seconds(30)), 0u) << "no box titled Mirel showed; the game said:\n" << file_text(errors);
    ASSERT_TRUE(game.running()) << "the game did not wait for the box";
    ::kill(game.pid(), SIGTERM);
    int status = 0;
    const bool ended =
        wait_until([&] { return ::waitpid(game.pid(), &status, WNOHANG) == game.pid(); },
                   std::chrono::seconds(30));
    ASSERT_TRUE(ended) << "the box kept the game from ending; it said:\n" << file_text(errors);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 255) << "status " << status;
    const std::string said = file_text(errors);
    EXPECT_EQ(said.rfind("Exception caught: Unable to open archive: mirel.res", 0), 0u) << said;
    EXPECT_NE(said.find("\nThe game ends: it was asked to (SIGTERM)\n"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    EXPECT_TRUE(wait_until(
        [&] { return !box_shown(server.display(), DefaultRootWindow(server.display())); },
        std::chrono::seconds(10)))
        << "the box stayed up after the game ended";
}

// However the game was started, a signal that asks it to end closes the box:
// a launcher may have ignored SIGTERM for itself (`trap '' TERM`), which the
// box would inherit and the game would then wait on for ever, or held the
// signals back. The game ends as at any signal, its exit code still -1.
TEST(Entry, ASignalClosesTheErrorBoxWhateverTheGameWasStartedWith) {
    using namespace integration_test;
    Scratch_Dir dir;
    X_Server server(1024, 768, dir.path());
    if (!server.started()) return lacking("no X server could be started: " + server.why_not());
    std::ofstream("mirel.res") << "this is not a zip archive\n";
    struct Case {
        const char* start;
        std::string shell_line;  // run before the game in the shell that becomes it
        bool signals_held_back;  // SIGINT, SIGTERM and SIGHUP blocked
        int signal;
        const char* said;
    };
    const Case cases[] = {
        {"SIGTERM ignored", "trap '' TERM", false, SIGHUP,
         "The game ends: the terminal it was started from closed (SIGHUP)"},
        {"SIGINT, SIGTERM and SIGHUP held back", ":", true, SIGINT,
         "The game ends: it was interrupted (SIGINT)"},
    };
    for (const Case& c : cases) {
        const std::filesystem::path errors = dir.path() / "mirel.txt";
        sigset_t ending, before;
        sigemptyset(&ending);
        for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, s);
        if (c.signals_held_back) pthread_sigmask(SIG_BLOCK, &ending, &before);
        // Only the row's own start differs from the default: the tests may
        // themselves run under `nohup`, whose ignored SIGHUP the game would
        // rightly keep (and a shell cannot take back).
        struct sigaction by_default {}, kept[3];
        by_default.sa_handler = SIG_DFL;
        const int ending_signals[] = {SIGINT, SIGTERM, SIGHUP};
        for (int i = 0; i < 3; ++i) sigaction(ending_signals[i], &by_default, &kept[i]);
        Background_Program game(
            "/bin/sh", {"-c", c.shell_line + "; exec \"$0\"", built_program("mirel")},
            environment_with(
                {{"SDL_VIDEODRIVER", ""}, {"DISPLAY", server.name()}, {"WAYLAND_DISPLAY", ""}}),
            dir.path().string(), errors.string());
        for (int i = 0; i < 3; ++i) sigaction(ending_signals[i], &kept[i], nullptr);
        if (c.signals_held_back) pthread_sigmask(SIG_SETMASK, &before, nullptr);
        ASSERT_NE(wait_for_box(game, server, std::chrono::seconds(30)), 0u) << c.start << ": no box showed; the game said:\n" << file_text(errors);
        ::kill(game.pid(), c.signal);
        int status = 0;
        const bool ended =
            wait_until([&] { return ::waitpid(game.pid(), &status, WNOHANG) == game.pid(); },
                       std::chrono::seconds(30));
        ASSERT_TRUE(ended) << c.start << ": the box kept the game from ending; it said:\n"
                           << file_text(errors);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 255)
            << c.start << ": status " << status;
        const std::string said = file_text(errors);
        EXPECT_EQ(said, "Exception caught: Unable to open archive: mirel.res (unsupported)\n" +
                            std::string(c.said) + "\n")
            << c.start;
        EXPECT_TRUE(wait_until(
            [&] { return !box_shown(server.display(), DefaultRootWindow(server.display())); },
            std::chrono::seconds(10)))
            << c.start << ": the box stayed up after the game ended";
    }
}

// The box of a long line (a boss that names an appearance nobody drew) fits
// a screen 1024 pixels wide: the box's copy of the line is wrapped, where
// SDL would size the box to it whole and put it partly off the screen.
TEST(Entry, TheErrorBoxFitsASmallScreen) {
    using namespace integration_test;
    Scratch_Dir dir;
    X_Server server(1024, 768, dir.path());
    if (!server.started()) return lacking("no X server could be started: " + server.why_not());
    auto entries = read_archive(built_program("mirel.res"));
    for (auto& [name, bytes] : entries) {
        if (name != "levels.xml") continue;
        std::string text = text_of(bytes);
        const std::string drawn = "<render>enemy_boss1</render>";
        ASSERT_NE(text.find(drawn), std::string::npos) << "the boss's appearance is named so";
        text.replace(text.find(drawn), drawn.size(),
                     "<render>enemy_boss_not_drawn_anywhere</render>");
        bytes = bytes_of(text);
    }
    write_archive("mirel.res", entries);
    const std::filesystem::path errors = dir.path() / "mirel.txt";
    Background_Program game(
        built_program("mirel"), {},
        environment_with(
            {{"SDL_VIDEODRIVER", ""}, {"DISPLAY", server.name()}, {"WAYLAND_DISPLAY", ""}}),
        dir.path().string(), errors.string());
    const ::Window box = wait_for_box(game, server, std::chrono::seconds(60));
    ASSERT_NE(box, 0u) << "no box showed; the game said:\n"
        << file_text(errors);
    const std::string said = file_text(errors);
    EXPECT_NE(said.find("enemy_boss_not_drawn_anywhere"), std::string::npos) << said;
    EXPECT_GT(said.size(), 140u) << "a line too short to need wrapping: " << said;
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(server.display(), box, &a));
    EXPECT_LT(a.width, 1024) << "the box is " << a.width << " pixels wide";
    EXPECT_GE(a.x, 0) << "the box is " << a.width << " pixels wide at x " << a.x;
    EXPECT_LE(a.x + a.width, 1024) << "the box is " << a.width << " pixels wide at x " << a.x;
}

// Asked to, the game ends by itself, as the player would quit, once its first
// screen is shown: the language choice on a first start, the main menu on the
// next. Only a game that loaded its whole archive gets there.
TEST(Entry, QuitsAtTheTitleWhenAsked) {
    using namespace integration_test;
    Scratch_Dir dir;
    const std::vector<std::string> env = environment_with({{"MIREL_QUIT_AT_TITLE", "1"}});
    for (const char* start : {"first start", "second start"}) {
        Child_Result r = run_child(built_program("mirel"), {}, env, dir.path().string(),
                                   std::chrono::seconds(120));
        ASSERT_TRUE(r.finished) << start << ": still running";
        EXPECT_EQ(r.exit_code, 0) << start << ": " << r.error_output;
    }
}

// Started with its standard streams closed (a shell's `2>&-`, a launcher),
// the game holds them open on /dev/null: a stream left closed would be the
// next file opened, its settings say, and the log written into that.
TEST(Entry, StartedWithoutStandardStreamsWritesNoLineIntoItsFiles) {
    using namespace integration_test;
    Scratch_Dir dir;
    const std::vector<std::string> env =
        environment_with({{"MIREL_QUIT_AT_TITLE", "1"}, {"MIREL_LOG", "all"}});
    const std::string program = built_program("mirel");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        for (int fd = 0; fd <= 2; ++fd) ::close(fd);
        exec_in(dir.path().string(), program, {}, env);
    }
    ASSERT_GT(pid, 0);
    ::setpgid(pid, pid);
    // What the three streams are once the game has written its settings,
    // sampled until it ends; the program loader itself opens the libraries
    // on the lowest descriptors before the game begins. A process that is
    // ending has let its descriptors go before it can be waited for, so a
    // stream that cannot be read is no sample.
    std::set<std::string> seen[3];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!child_has_ended(pid) && std::chrono::steady_clock::now() < deadline) {
        if (std::filesystem::exists(dir.path() / "config.dat")) {
            for (int fd = 0; fd <= 2; ++fd) {
                std::error_code error;
                const auto link = std::filesystem::read_symlink(
                    "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error);
                if (!error) seen[fd].insert(link.string());
            }
        }
        ::usleep(2000);
    }
    const bool ended = child_has_ended(pid);
    ::kill(-pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(ended) << "still running";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd = 0; fd <= 2; ++fd) {
        std::string links;
        for (const std::string& l : seen[fd]) links += " " + l;
        EXPECT_EQ(seen[fd], std::set<std::string>{"/dev/null"}) << "descriptor " << fd << ":" << links;
    }
    EXPECT_EQ(std::filesystem::file_size(dir.path() / "config.dat"), 33u);
}

}  // namespace
