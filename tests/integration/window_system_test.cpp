// The game window as a real X server holds it. Each row starts an Xvfb of
// 1280 x 1024 (or two such monitors side by side) on a display of its own,
// and the window manager the row needs (openbox, i3, icewm, fluxbox, twm or
// matchbox), runs the game in a folder of its own, acts on it as a player or
// the window system would (keys through XTest, window-manager messages,
// minimising and bringing back, a restarted window manager) and reads back
// what the server has: the window's geometry, state and frame, the
// picture's place in the window's pixels, and the settings file; and counts
// in the game's log the displays it has made, one at start and one for each
// change of mode.
// Google Test first: Xlib's macros (None, Bool, ...) would break its own.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/config_file.h"
#include "child_process.h"
#include "played_window_manager.h"
#include "tests/common/scratch_dir.h"
#include "world/settings.h"
#include "x_server.h"

namespace {

using namespace integration_test;
using namespace std::chrono_literals;

constexpr int screen_width = 1280, screen_height = 1024;

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Box&) const = default;
};

std::string text(const Box& b) {
    return std::to_string(b.w) + " x " + std::to_string(b.h) + " at (" + std::to_string(b.x) +
           ", " + std::to_string(b.y) + ")";
}

std::string text(const std::vector<long>& frame) {
    std::string out = "{";
    for (size_t i = 0; i < frame.size(); ++i) out += (i ? ", " : "") + std::to_string(frame[i]);
    return out + "}";
}

int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

Atom atom(Display* d, const char* name) { return XInternAtom(d, name, False); }

// The test's view of the game through its own connection to the server.
class Game_Window {
public:
    explicit Game_Window(Display* d) : d_(d) { XSetErrorHandler(ignore_x_errors); }

    // The game's window: the viewable one named "Mirel", however deep a
    // window manager has put it.
    bool find() {
        window_ = viewable_game_window(d_, DefaultRootWindow(d_));
        return window_ != 0;
    }

    // The game's window minimised: unmapped, and Iconic in the WM_STATE its
    // window manager gave it.
    bool find_minimised() {
        ::Window w = game_window(d_, DefaultRootWindow(d_), false);
        XWindowAttributes a;
        if (!w || !XGetWindowAttributes(d_, w, &a) || a.map_state != IsUnmapped) return false;
        std::vector<long> state = cardinals(w, "WM_STATE", atom(d_, "WM_STATE"));
        if (state.empty() || state[0] != IconicState) return false;
        window_ = w;
        return true;
    }

    // Whether a window manager has put the window in a frame of its own.
    bool framed() const {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!window_ || !XQueryTree(d_, window_, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        return parent != root;
    }

    // The drawing area on the screen.
    Box geometry() const {
        XSync(d_, False);
        XWindowAttributes a;
        if (!window_ || !XGetWindowAttributes(d_, window_, &a)) return {};
        int x = 0, y = 0;
        ::Window child;
        XTranslateCoordinates(d_, window_, a.root, 0, 0, &x, &y, &child);
        return {x, y, a.width, a.height};
    }

    bool full_screen_state() const {
        for (Atom a : atoms(window_, "_NET_WM_STATE"))
            if (a == atom(d_, "_NET_WM_STATE_FULLSCREEN")) return true;
        return false;
    }

    // The frame that a window manager puts around the drawing area: left,
    // right, top, bottom (all 0 without one; the extents one that has ended
    // left on the window are no frame).
    std::vector<long> frame() const {
        std::vector<long> f = cardinals(window_, "_NET_FRAME_EXTENTS");
        if (f.size() != 4 || !window_manager_checks_in()) f = {0, 0, 0, 0};
        return f;
    }

    // Where the picture is in the window: the smallest box holding every
    // pixel that is not black (the bars are black; the main menu's picture
    // is not, along any of its edges).
    Box picture() const {
        Box g = geometry();
        if (g.w <= 0 || g.h <= 0) return {};
        XImage* image = XGetImage(d_, window_, 0, 0, static_cast<unsigned>(g.w),
                                  static_cast<unsigned>(g.h), AllPlanes, ZPixmap);
        if (!image) return {};
        int left = g.w, top = g.h, right = -1, bottom = -1;
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                unsigned long p = XGetPixel(image, x, y);
                int r = static_cast<int>((p >> 16) & 0xff), gr = static_cast<int>((p >> 8) & 0xff),
                    b = static_cast<int>(p & 0xff);
                if (r + gr + b <= 48) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        XDestroyImage(image);
        if (right < 0) return {};
        return {left, top, right - left + 1, bottom - top + 1};
    }

    // The window's pixels as the server holds them.
    std::vector<char> pixels() const {
        Box g = geometry();
        if (g.w <= 0 || g.h <= 0) return {};
        XImage* image = XGetImage(d_, window_, 0, 0, static_cast<unsigned>(g.w),
                                  static_cast<unsigned>(g.h), AllPlanes, ZPixmap);
        if (!image) return {};
        std::vector<char> bytes(image->data, image->data + image->bytes_per_line * image->height);
        XDestroyImage(image);
        return bytes;
    }

    void press(KeySym key) {
        // Without a window manager nobody gives the window the focus.
        XSetInputFocus(d_, window_, RevertToPointerRoot, CurrentTime);
        KeyCode code = XKeysymToKeycode(d_, key);
        XTestFakeKeyEvent(d_, code, True, CurrentTime);
        XTestFakeKeyEvent(d_, code, False, CurrentTime);
    }
    // A key sent to the window itself, as a program sends one to a window
    // that has not the focus (xdotool key --window).
    void send_key(KeySym key) {
        XEvent e{};
        e.xkey.display = d_;
        e.xkey.window = window_;
        e.xkey.root = DefaultRootWindow(d_);
        e.xkey.keycode = XKeysymToKeycode(d_, key);
        e.xkey.same_screen = True;
        for (int type : {KeyPress, KeyRelease}) {
            e.xkey.type = type;
            XSendEvent(d_, window_, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
        }
        flush();
    }
    void flush() { XSync(d_, False); }
    ::Window id() const { return window_; }

    // What a window manager's minimise button does, asked as ICCCM has it.
    void minimise() {
        XIconifyWindow(d_, window_, DefaultScreen(d_));
        flush();
    }
    // What a task bar does to bring a minimised window back: it asks for the
    // window to be mapped.
    void restore() {
        XMapWindow(d_, window_);
        flush();
    }

    // Another program takes full screen off the window (wmctrl -b
    // remove,fullscreen).
    void take_full_screen_away() {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window_;
        e.xclient.message_type = atom(d_, "_NET_WM_STATE");
        e.xclient.format = 32;
        e.xclient.data.l[0] = 0;  // remove
        e.xclient.data.l[1] = static_cast<long>(atom(d_, "_NET_WM_STATE_FULLSCREEN"));
        e.xclient.data.l[3] = 2;  // from the user
        XSendEvent(d_, DefaultRootWindow(d_), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &e);
        flush();
    }

    // What a window manager's maximise button asks for.
    void maximise(bool on) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window_;
        e.xclient.message_type = atom(d_, "_NET_WM_STATE");
        e.xclient.format = 32;
        e.xclient.data.l[0] = on ? 1 : 0;
        e.xclient.data.l[1] = static_cast<long>(atom(d_, "_NET_WM_STATE_MAXIMIZED_VERT"));
        e.xclient.data.l[2] = static_cast<long>(atom(d_, "_NET_WM_STATE_MAXIMIZED_HORZ"));
        e.xclient.data.l[3] = 2;  // from the user
        XSendEvent(d_, DefaultRootWindow(d_), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &e);
        flush();
    }

    // The window system resizes the window, as a window manager, a tiling
    // rule or another program may.
    void resize(int width, int height) {
        XResizeWindow(d_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
        flush();
    }

    // The player (or a window manager) puts the window somewhere else.
    void move(int x, int y) {
        XMoveWindow(d_, window_, x, y);
        flush();
    }
    void move_resize(int x, int y, int width, int height) {
        XMoveResizeWindow(d_, window_, x, y, static_cast<unsigned>(width),
                          static_cast<unsigned>(height));
        flush();
    }

    // Another program's window, which a tiling window manager puts beside
    // the game's.
    void open_other_window() {
        other_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 300, 200, 0, 0, 0);
        XStoreName(d_, other_, "other");
        XMapWindow(d_, other_);
        flush();
    }
    void close_other_window() {
        if (other_) XDestroyWindow(d_, other_);
        other_ = 0;
        flush();
    }

    Box root() const {
        return {0, 0, DisplayWidth(d_, DefaultScreen(d_)), DisplayHeight(d_, DefaultScreen(d_))};
    }

    // A window manager that has gone and left its check on the root window.
    void leave_stale_window_manager_check() {
        ::Window gone = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
        XChangeProperty(d_, DefaultRootWindow(d_), atom(d_, "_NET_SUPPORTING_WM_CHECK"), XA_WINDOW,
                        32, PropModeReplace, reinterpret_cast<unsigned char*>(&gone), 1);
        XDestroyWindow(d_, gone);
        flush();
    }

    // Whether a window manager has taken over the root window's requests:
    // one that names no check window (twm) is seen running by that alone.
    bool window_manager_holds_root() const {
        XWindowAttributes a;
        return XGetWindowAttributes(d_, DefaultRootWindow(d_), &a) &&
               (a.all_event_masks & SubstructureRedirectMask) != 0;
    }

    bool window_manager_checks_in() const {
        std::vector<long> named =
            cardinals(DefaultRootWindow(d_), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
        if (named.size() != 1) return false;
        std::vector<long> self =
            cardinals(static_cast<::Window>(named[0]), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
        return self.size() == 1 && self[0] == named[0];
    }

private:
    std::vector<long> cardinals(::Window w, const char* name, Atom type = XA_CARDINAL) const {
        std::vector<long> out;
        Atom got = None;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        if (w &&
            XGetWindowProperty(d_, w, atom(d_, name), 0, 64, False, type, &got, &format, &items,
                               &left, &data) == Success &&
            got == type && format == 32 && data)
            for (unsigned long i = 0; i < items; ++i)
                out.push_back(reinterpret_cast<long*>(data)[i]);
        if (data) XFree(data);
        return out;
    }
    std::vector<Atom> atoms(::Window w, const char* name) const {
        std::vector<Atom> out;
        for (long a : cardinals(w, name, XA_ATOM)) out.push_back(static_cast<Atom>(a));
        return out;
    }

    Display* d_;
    ::Window window_ = 0, other_ = 0;
};

// What a row's world consists of, and what its steps do to it.
struct World {
    X_Server& server;
    Game_Window& game;
    Scratch_Dir& dir;
    const char* window_manager_name;
    Background_Program window_manager;
    pid_t game_pid = -1;
    Box start;  // the window once the first step has settled
    std::unique_ptr<Played_Window_Manager> played;
    bool minimising_rule = false;  // openbox starts the game's window minimised

    void start_played_window_manager() {
        played = std::make_unique<Played_Window_Manager>();
        ASSERT_TRUE(played->start(server.name(), game.id()))
            << "no connection to " << server.name();
    }

    // A window manager started while the game runs takes its window in
    // after it has named its check window, with the window unviewable a
    // while: the focus a key needs cannot be given it then, and the key
    // would go to the window manager's own window. The player presses the
    // next key once the window is shown in its frame.
    void start_window_manager_again() {
        start_window_manager();
        if (testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(wait_until([&] { return game.find() && game.framed(); }, 20s))
            << window_manager_name << " did not take the game's window in";
    }

    void start_window_manager() {
        const std::string name = window_manager_name;
        std::vector<std::string> args;
        if (name == "openbox") args = {"--sm-disable"};
        if (name == "openbox" && minimising_rule) {
            // What the file leaves out openbox takes as it comes.
            const std::filesystem::path config = dir.path() / "rc.xml";
            std::ofstream(config) << "<?xml version=\"1.0\"?>\n"
                                     "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                                     "<applications><application title=\"Mirel\">"
                                     "<iconic>yes</iconic></application></applications>\n"
                                     "</openbox_config>\n";
            args.insert(args.end(), {"--config-file", config.string()});
        }
        if (name == "i3") {
            // A border of 2 px around each tile, no title bars and no bar.
            const std::filesystem::path config = dir.path() / "i3.conf";
            std::ofstream(config) << "# i3 config file (v4)\n"
                                     "font pango:monospace 8\n"
                                     "default_border pixel 2\n"
                                     "focus_follows_mouse no\n";
            args = {"-c", config.string()};
        }
        window_manager = Background_Program(
            name, args,
            environment_with({{"DISPLAY", server.name()},
                              {"HOME", dir.path().string()},
                              {"XDG_CONFIG_HOME", (dir.path() / "config").string()},
                              {"XDG_CACHE_HOME", (dir.path() / "cache").string()}}),
            dir.path().string(), (dir.path() / (name + ".txt")).string());
        ASSERT_TRUE(wait_until(
            [&] {
                return name == "twm" ? game.window_manager_holds_root()
                                     : game.window_manager_checks_in();
            },
            20s))
            << name << " did not start";
    }
};

// What the row expects once a step has settled.
struct Expect {
    bool full_screen_state;  // _NET_WM_STATE_FULLSCREEN on the window
    Box window;              // the drawing area; x or y below 0: anywhere on the screen
    Box picture;             // in the window
    uint8_t saved_full_screen;
    int saved_width, saved_height;
    // The window manager's frame of the state entered (left, right, top,
    // bottom), where the saved size depends on it; empty: any.
    std::vector<long> frame = {};
    // The player has put the window partly off the screen: the picture is
    // not looked at (the server has no pixels there).
    bool reaches_past_screen = false;
    // The window is minimised, in the mode and with the settings above; it
    // is not looked at.
    bool minimised = false;
};

struct Step {
    const char* what;
    std::function<void(World&)> act;
    int mode_changes;  // the F11 presses it makes, each one change of mode
    Expect expect;
};

struct Row {
    const char* name;
    const char* window_manager;  // null: none
    int saved_width = 640, saved_height = 480;
    std::vector<Step> steps;
    bool two_monitors = false;
    // The window manager is stopped while the game opens its window, and
    // goes on this long after the window is there: it maps it late.
    std::chrono::milliseconds window_manager_late{0};
    bool minimising_rule = false;  // see World
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// What the game writes on stderr, the log under MIREL_LOG=Debug.
std::string game_log() {
    std::vector<uint8_t> bytes = Scratch_Dir::read("mirel.txt");
    return {bytes.begin(), bytes.end()};
}

// The displays the game has made: it logs the scale and the screen size of
// each, the one it makes at start and one for each change of mode.
std::vector<std::string> displays_made(const std::string& log) {
    std::vector<std::string> made;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("[Debug] Scale = ", 0) == 0 &&
            line.find(", screen size: ") != std::string::npos)
            made.push_back(line);
    return made;
}

void f11(World& w) {
    w.game.press(XK_F11);
    w.game.flush();
}

// Both presses reach the game while it is held, so its next frame finds
// both. They are a few milliseconds apart, as a player's are: X clients take
// a release and a press of the same moment for the key repeating.
bool stopped(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string id, name, state;
    stat >> id >> name >> state;
    return state == "T";
}

void f11_twice_in_one_frame(World& w) {
    ::kill(w.game_pid, SIGSTOP);
    ASSERT_TRUE(wait_until([&] { return stopped(w.game_pid); }, 10s, 1ms))
        << "the game did not stop";
    f11(w);
    std::this_thread::sleep_for(5ms);
    f11(w);
    ::kill(w.game_pid, SIGCONT);
}

// The second press as soon as the first has changed the window: it reaches
// the game in the frame after the change, with the change's own messages.
void f11_twice_in_consecutive_frames(World& w) {
    Box before = w.game.geometry();
    f11(w);
    ASSERT_TRUE(wait_until([&] { return w.game.geometry() != before; }, 10s, 1ms))
        << "the first F11 left the window at " << text(before);
    f11(w);
}

void f11_ten_times(World& w) {
    for (int i = 0; i < 10; ++i) {
        f11(w);
        std::this_thread::sleep_for(30ms);
    }
}

// F11 into full screen and back, `times` over, each change seen through
// before the next press.
std::function<void(World&)> f11_round_trips(int times) {
    return [=](World& w) {
        for (int i = 0; i < times; ++i) {
            Box before = w.game.geometry();
            f11(w);
            ASSERT_TRUE(wait_until([&] { return w.game.geometry() == w.game.root(); }, 10s, 5ms))
                << "F11 " << i + 1 << " left the window at " << text(w.game.geometry());
            f11(w);
            ASSERT_TRUE(wait_until([&] { return w.game.geometry() != w.game.root(); }, 10s, 5ms))
                << "F11 back " << i + 1 << " left the window at " << text(w.game.geometry())
                << ", from " << text(before);
        }
    };
}

std::function<void(World&)> f11_pairs_in_consecutive_frames(int times) {
    return [=](World& w) {
        for (int i = 0; i < times && !testing::Test::HasFatalFailure(); ++i) {
            f11_twice_in_consecutive_frames(w);
            std::this_thread::sleep_for(300ms);
        }
    };
}

// A window manager that answers nothing for a while, as a busy or hung one
// does (stopped here): the game asks it for full screen and to take full
// screen away again, and meanwhile still answers the player, whose keys move
// the main menu's cursor. The game's loop never waits on the window system.
void f11_and_back_while_the_window_manager_is_stopped(World& w) {
    const pid_t window_manager = w.window_manager.pid();
    ::kill(-window_manager, SIGSTOP);
    f11(w);
    const std::vector<char> before = w.game.pixels();
    w.game.press(XK_Down);
    w.game.flush();
    const bool drawn = wait_until([&] { return w.game.pixels() != before; }, 20s);
    w.game.press(XK_Up);
    f11(w);
    ::kill(-window_manager, SIGCONT);
    ASSERT_TRUE(drawn) << "the game drew nothing new while the window manager was stopped";
}

// F11 pressed `presses` times, 30 ms apart, while the window manager reads
// none of the game's requests, as one held up by a busy machine (or busy
// starting) does; `after` the game has asked, it works through them,
// `apart` from one another. Each change it makes then answers a request the
// game may have moved on from, or given up on: none is a change of the
// window manager's own, nor its size one the player gave the window.
std::function<void(World&)> f11_answered_late(int presses, std::chrono::milliseconds after,
                                              std::chrono::milliseconds apart) {
    return [=](World& w) {
        w.played->hold_requests();
        const size_t before = displays_made(game_log()).size();
        for (int i = 0; i < presses; ++i) {
            if (i > 0) std::this_thread::sleep_for(30ms);
            f11(w);
        }
        // Each display is made once its request is sent.
        const size_t wanted = before + static_cast<size_t>(presses);
        const bool asked =
            wait_until([&] { return displays_made(game_log()).size() >= wanted; }, 10s);
        std::this_thread::sleep_for(after);
        w.played->answer_held_requests(apart);
        ASSERT_TRUE(asked) << "the game made " << displays_made(game_log()).size() - before
                           << " displays for " << presses << " F11 presses";
    };
}

void nothing(World&) {}
void minimise(World& w) { w.game.minimise(); }
void restore(World& w) { w.game.restore(); }
void f11_sent_to_the_window(World& w) { w.game.send_key(XK_F11); }
void full_screen_taken_away(World& w) { w.game.take_full_screen_away(); }

const Box whole_screen{0, 0, screen_width, screen_height};
constexpr int anywhere = -1;
// Where the window was once the row's first step had settled.
constexpr int at_start = -2;
const Box not_looked_at{};
// The 640 x 480 window, its picture filling it.
const Box small_window{anywhere, anywhere, 640, 480};
const Box small_picture{0, 0, 640, 480};
// Full screen on 1280 x 1024: scale 2, bars of 32 above and below.
const Box full_picture{0, 32, 1280, 960};
const Expect windowed_640{false, small_window, small_picture, 0, 640, 480};
// Made full screen by the window manager, or by the game itself.
const Expect full_from_640{true, whole_screen, full_picture, 1, 640, 480};
const Expect covered_from_640{false, whole_screen, full_picture, 1, 640, 480};
// openbox's frames: 1 px at the sides, a title bar of 20 px and a bottom edge
// of 5 around a window; the title bar alone, of 19 px, when it is maximised;
// none in full screen.
const std::vector<long> openbox_frame{1, 1, 20, 5};
const std::vector<long> maximised_frame{0, 0, 19, 0};
const std::vector<long> no_frame{0, 0, 0, 0};

Expect in_frame(Expect e, const std::vector<long>& frame) {
    e.frame = frame;
    return e;
}

Expect minimised(Expect e) {
    e.minimised = true;
    e.picture = not_looked_at;
    return e;
}

Expect reaching_past_screen(Expect e) {
    e.reaches_past_screen = true;
    e.picture = not_looked_at;
    return e;
}

// i3's tiles: the whole screen but a border of 2 px, and half of it once a
// second window is beside the game's. The resize rule keeps the 4:3 sizes
// 1276 x 957 and 640 x 480; the picture is fitted into each tile.
const Expect whole_tile{false, {2, 2, 1276, 1020}, {0, 31, 1276, 957}, 0, 1276, 957};
const Expect half_tile{false, {2, 2, 636, 1020}, {0, 271, 636, 477}, 0, 640, 480};

// Back at the place and size the window had once the row's first step had
// settled.
const Expect back_at_start{false, {at_start, at_start, 640, 480}, small_picture, 0, 640, 480};

// matchbox holds the window at 1272 x 1000 below its title bar; the resize
// rule keeps 1272 x 954 of it and the picture is fitted into it.
const Expect matchbox_window{false, {anywhere, anywhere, 1272, 1000}, {0, 23, 1272, 954}, 0, 1272,
                             954};

// Ten F11 round trips, then five pairs of presses in consecutive frames: the
// window ends where it began.
std::vector<Step> f11_where_it_began() {
    const Expect where_it_began{false, {at_start, at_start, 640, 480}, small_picture, 0, 640, 480};
    return {{"start", nothing, 0, windowed_640},
            {"ten F11 round trips", f11_round_trips(10), 20, where_it_began},
            {"five pairs of F11 in consecutive frames", f11_pairs_in_consecutive_frames(5), 10,
             where_it_began}};
}

// The player minimises the window as soon as it shows, and later brings it
// back.
std::vector<Step> minimised_as_soon_as_it_shows() {
    return {{"minimised as soon as it shows", minimise, 0, minimised(windowed_640)},
            {"brought back", restore, 0, windowed_640}};
}

std::vector<Step> then(std::vector<Step> first, const std::vector<Step>& next) {
    first.insert(first.end(), next.begin(), next.end());
    return first;
}

const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {"TwoF11PressesInOneFrame",
         nullptr,
         640,
         480,
         {{"start", nothing, 0, windowed_640},
          {"F11 twice, both in one frame", f11_twice_in_one_frame, 2, windowed_640},
          {"F11 twice, in one frame again", f11_twice_in_one_frame, 2, windowed_640}}},
        {"TwoF11PressesInConsecutiveFrames",
         nullptr,
         640,
         480,
         {{"start", nothing, 0, windowed_640},
          {"F11, and F11 in the next frame", f11_twice_in_consecutive_frames, 2, windowed_640},
          {"once more", f11_twice_in_consecutive_frames, 2, windowed_640}}},
        {"F11WithoutAWindowManager",
         nullptr,
         640,
         480,
         {{"start", nothing, 0, windowed_640},
          {"F11", f11, 1, covered_from_640},
          {"F11", f11, 1, {false, {320, 272, 640, 480}, small_picture, 0, 640, 480}},
          {"F11 ten times, 30 ms apart", f11_ten_times, 10, windowed_640}}},
        {"F11UnderOpenbox",
         "openbox",
         640,
         480,
         {{"start", nothing, 0, windowed_640},
          {"F11", f11, 1, full_from_640},
          {"F11", f11, 1, windowed_640},
          {"F11, and F11 in the next frame", f11_twice_in_consecutive_frames, 2, windowed_640},
          {"F11 ten times, 30 ms apart", f11_ten_times, 10, windowed_640}}},
        // openbox puts a maximised window back in two steps: framed again at
        // the maximised size, then at its place and size from before; a
        // size the game asks for on the way is carried out after both.
        {"AWindowManagersPassingSizeIsNoSizeOfThePlayers",
         nullptr,
         640,
         480,
         {{"start", [](World& w) { w.start_played_window_manager(); }, 0,
           in_frame(windowed_640, openbox_frame)},
          {"maximise",
           [](World& w) { w.played->maximise(); },
           0,
           {false, {0, 19, 1280, 1005}, {0, 22, 1280, 960}, 0, 1280, 960, maximised_frame}},
          {"put back as openbox does", [](World& w) { w.played->put_back_as_openbox_does(); }, 0,
           in_frame({false, {at_start, at_start, 640, 480}, small_picture, 0, 640, 480},
                    openbox_frame)}}},
        {"AMaximisedWindowShowsThePictureInTheMiddle",
         "openbox",
         640,
         480,
         // Each size is saved once the frame of the state entered is there.
         {{"start", nothing, 0, in_frame(windowed_640, openbox_frame)},
          // openbox's title bar takes 19 px of the 1024 when maximised: the
          // 1280 x 960 picture gets bars of 22 and 23 px.
          {"maximise",
           [](World& w) { w.game.maximise(true); },
           0,
           {false, {0, 19, 1280, 1005}, {0, 22, 1280, 960}, 0, 1280, 960, maximised_frame}},
          {"restore", [](World& w) { w.game.maximise(false); }, 0,
           in_frame(windowed_640, openbox_frame)},
          {"maximise again",
           [](World& w) { w.game.maximise(true); },
           0,
           {false, {0, 19, 1280, 1005}, {0, 22, 1280, 960}, 0, 1280, 960, maximised_frame}},
          // The size kept for the way back is the one the resize rule made
          // of the maximised one.
          {"F11 while maximised",
           f11,
           1,
           {true, whole_screen, full_picture, 1, 1280, 960, no_frame}},
          // openbox puts the window back as it was: maximised.
          {"F11 back",
           f11,
           1,
           {false, {0, 19, 1280, 1005}, {0, 22, 1280, 960}, 0, 1280, 960, maximised_frame}}}},
        // Once a window manager has taken the window in, whether it shows is
        // the manager's and the player's: the game asks for it no more.
        {"AWindowMinimisedAsItShowsStaysMinimised", "openbox", 640, 480,
         minimised_as_soon_as_it_shows()},
        {"UnderTwmAWindowMinimisedAsItShowsStaysMinimised", "twm", 640, 480,
         minimised_as_soon_as_it_shows()},
        {.name = "AWindowMinimisedAsTheWindowManagerMapsItLateStaysMinimised",
         .window_manager = "openbox",
         .steps = minimised_as_soon_as_it_shows(),
         .window_manager_late = 250ms},
        {.name = "AWindowTheWindowManagerStartsMinimisedStaysMinimised",
         .window_manager = "openbox",
         .steps = {{"started minimised by openbox's rule", nothing, 0, minimised(windowed_640)},
                   {"brought back", restore, 0, windowed_640}},
         .minimising_rule = true},
        // Each change of mode reaches the minimised window in a way of its
        // own: F11 sent to it, or another program's request to the window
        // manager.
        {"AModeChangeLeavesAMinimisedWindowMinimised",
         "openbox",
         640,
         480,
         {{"start", nothing, 0, windowed_640},
          {"F11", f11, 1, full_from_640},
          {"minimised", minimise, 0, minimised(full_from_640)},
          {"F11 sent to the minimised window", f11_sent_to_the_window, 1, minimised(windowed_640)},
          {"brought back", restore, 0, windowed_640},
          {"F11", f11, 1, full_from_640},
          {"minimised", minimise, 0, minimised(full_from_640)},
          {"full screen taken off by another program", full_screen_taken_away, 1,
           minimised(windowed_640)},
          {"brought back", restore, 0, windowed_640},
          {"minimised", minimise, 0, minimised(windowed_640)},
          {"F11 sent to the minimised window", f11_sent_to_the_window, 1, minimised(full_from_640)},
          {"brought back", restore, 0, full_from_640}}},
        {"AWindowManagerRestartedWhileTheGameRuns",
         "openbox",
         640,
         480,
         {{"start", nothing, 0, windowed_640},
          {"F11 under openbox", f11, 1, full_from_640},
          {"openbox killed", [](World& w) { w.window_manager.stop(); }, 0, full_from_640},
          {"F11 with no window manager", f11, 1, windowed_640},
          {"F11: the game covers the screen itself", f11, 1, covered_from_640},
          {"openbox started again", [](World& w) { w.start_window_manager_again(); }, 0,
           covered_from_640},
          {"F11", f11, 1, windowed_640}}},
        // The window keeps its place; its size is fitted to the screen's.
        {"ASystemResizePastTheScreenIsFittedIntoIt",
         nullptr,
         640,
         480,
         {{"start", nothing, 0, windowed_640},
          {"resized to 1600 x 1200", [](World& w) { w.game.resize(1600, 1200); }, 0,
           reaching_past_screen({false, {320, 272, 1280, 960}, {}, 0, 1280, 960})}}},
        {"AWindowThePlayerPutPartlyOffTheScreenKeepsItsPlace",
         nullptr,
         640,
         480,
         {{"start", nothing, 0, windowed_640},
          {"moved partly off the screen", [](World& w) { w.game.move(900, 700); }, 0,
           reaching_past_screen({false, {900, 700, 640, 480}, {}, 0, 640, 480})},
          {"resized to 1000 x 750", [](World& w) { w.game.resize(1000, 750); }, 0,
           reaching_past_screen({false, {900, 700, 1000, 750}, {}, 0, 1000, 750})}}},
        {"AWindowAcrossTwoMonitorsKeepsItsSizeAndPlace",
         nullptr,
         640,
         480,
         {{"start", nothing, 0, windowed_640},
          {"stretched across both monitors",
           [](World& w) { w.game.move_resize(600, 10, 1320, 990); },
           0,
           {false, {600, 10, 1320, 990}, {0, 0, 1320, 990}, 0, 1320, 990}}},
         true},
        {"UnderATilingWindowManagerTheGameNeverStops",
         "i3",
         640,
         480,
         {{"start", nothing, 0, whole_tile},
          {"a second window opens beside it", [](World& w) { w.game.open_other_window(); }, 0,
           half_tile},
          {"it closes", [](World& w) { w.game.close_other_window(); }, 0, whole_tile},
          {"F11", f11, 1, {true, whole_screen, full_picture, 1, 1276, 957}},
          {"F11", f11, 1, whole_tile},
          {"F11 and back while i3 is stopped", f11_and_back_while_the_window_manager_is_stopped, 2,
           whole_tile}}},
        {"UnderFluxboxF11LeavesTheWindowWhereItWas", "fluxbox", 640, 480, f11_where_it_began()},
        {"UnderIcewmAndAfterIt", "icewm", 640, 480,
         then(f11_where_it_began(),
              {// icewm leaves the window where its frame was, and the frame
               // extents it put on the window no longer count.
               {"icewm ended (kill, SIGTERM)",
                [](World& w) { w.window_manager.end(10s); },
                0,
                {false, {320, 272, 640, 480}, small_picture, 0, 640, 480}},
               {"F11: the game covers the screen itself", f11, 1, covered_from_640},
               {"F11", f11, 1, {false, {320, 272, 640, 480}, small_picture, 0, 640, 480}}})},
        {"UnderOpenboxTheFitLeavesRoomForTheFrame",
         "openbox",
         2400,
         1800,
         // openbox's frame leaves 1278 x 999 of the screen for the drawing
         // area.
         {{"start from a size kept from a larger screen",
           nothing,
           0,
           {false,
            {anywhere, anywhere, 1278, 958},
            {0, 0, 1278, 958},
            0,
            1278,
            958,
            openbox_frame}},
          {"resized to 1600 x 1200",
           [](World& w) { w.game.resize(1600, 1200); },
           0,
           {false,
            {anywhere, anywhere, 1278, 958},
            {0, 0, 1278, 958},
            0,
            1278,
            958,
            openbox_frame}}}},
        // twm names no check window and no frame: its title bar is above
        // the drawing area, which is put exactly where the game asks.
        {"UnderTwmFullScreenCoversTheScreenAndF11LeavesTheWindowWhereItWas",
         "twm",
         640,
         480,
         {{"start", nothing, 0, windowed_640},
          {"F11: the game covers the screen itself", f11, 1, covered_from_640},
          {"F11", f11, 1, back_at_start},
          {"five F11 round trips", f11_round_trips(5), 10, back_at_start}}},
        // matchbox holds the window at a size of its own and takes F11 for
        // its own full screen, which the game keeps as the player's mode.
        {"UnderMatchboxItsOwnFullScreenIsThePlayers",
         "matchbox-window-manager",
         640,
         480,
         {{"start", nothing, 0, matchbox_window},
          {"F11, taken by matchbox", f11, 1, {true, whole_screen, full_picture, 1, 1272, 954}},
          {"F11 again", f11, 1, matchbox_window},
          {"F11", f11, 1, {true, whole_screen, full_picture, 1, 1272, 954}},
          {"F11", f11, 1, matchbox_window}}},
        // fluxbox and xfwm4 set the same frame extents more than once on their
        // ways; the player's size is taken all the same.
        {"TheSameFrameSetAgainAndAgainChangesNothing",
         nullptr,
         640,
         480,
         {{"start", [](World& w) { w.start_played_window_manager(); }, 0,
           in_frame(windowed_640, openbox_frame)},
          {"the same frame extents set again every 110 ms",
           [](World& w) { w.played->set_frame_again_every(110ms); }, 0,
           in_frame(windowed_640, openbox_frame)},
          {"resized to 800 x 700 meanwhile", [](World& w) { w.game.resize(800, 700); }, 0,
           in_frame({false, {at_start, at_start, 800, 600}, {0, 0, 800, 600}, 0, 800, 600},
                    openbox_frame)}}},
        {"AWindowManagersLateAnswersAreNoChangesOfItsOwn",
         nullptr,
         640,
         480,
         {{"start", [](World& w) { w.start_played_window_manager(); }, 0,
           in_frame(windowed_640, openbox_frame)},
          {"F11 four times, answered late", f11_answered_late(4, 0ms, 120ms), 4,
           in_frame(back_at_start, openbox_frame)},
          // F11 again as soon as the window covers the screen, before the
          // state is written: the state that comes then is the answer to
          // the first press, not a full screen of the window manager's own.
          {"the state written 150 ms after the window is moved",
           [](World& w) { w.played->write_state_after(150ms); }, 0,
           in_frame(back_at_start, openbox_frame)},
          {"F11, and F11 in the next frame", f11_twice_in_consecutive_frames, 2,
           in_frame(back_at_start, openbox_frame)},
          // Answered a second and a half late, longer than the game waits
          // for an answer: the full screen that comes and goes then answers
          // the first press, long given up.
          {"F11 twice, answered after the game's patience", f11_answered_late(2, 1500ms, 120ms), 2,
           in_frame(back_at_start, openbox_frame)}}},
        // The played window manager names a frame around the covered
        // window that it does not draw.
        {"AWindowManagerBusyStartingAnswersLate",
         nullptr,
         640,
         480,
         {{"start", nothing, 0, windowed_640},
          {"F11: the game covers the screen itself", f11, 1, covered_from_640},
          {"a window manager starts, and reads nothing for a while",
           [](World& w) {
               w.start_played_window_manager();
               w.played->hold_requests();
           },
           0, reaching_past_screen(covered_from_640)},
          // Read two seconds later, longer than the game waits for an answer
          // that has come.
          {"F11, answered two seconds later", f11_answered_late(1, 2s, 0ms), 1,
           in_frame(windowed_640, openbox_frame)}}},
        {"AStaleWindowManagerCheck",
         nullptr,
         640,
         480,
         {{"start", nothing, 0, windowed_640},
          {"a window manager's check left behind",
           [](World& w) { w.game.leave_stale_window_manager_check(); }, 0, windowed_640},
          {"F11: the game covers the screen itself", f11, 1, covered_from_640},
          {"F11", f11, 1, {false, {320, 272, 640, 480}, small_picture, 0, 640, 480}}}},
    };
    return table;
}

void write_settings(int width, int height) {
    game_version = 91;
    fullscreen = 0;
    config_window_size = {width, height};
    Config_Bytes b = encode_config();
    Scratch_Dir::write(config_file_name, std::vector<uint8_t>(b.begin(), b.end()));
}

// What the server, the settings file and the game's log hold now.
struct Seen {
    bool found = false;      // shown
    bool minimised = false;  // else minimised
    bool full_screen_state = false;
    Box window, picture, root;
    std::vector<long> frame;
    std::vector<uint8_t> saved;
    std::vector<std::string> displays;

    int saved_int(size_t at) const {
        return saved.size() == 33 ? static_cast<int>(saved[at] | saved[at + 1] << 8 |
                                                     saved[at + 2] << 16 | saved[at + 3] << 24)
                                  : -1;
    }
};

// Where the row expects the window, with the place it had at the start
// put in.
Box expected_window(const Expect& e, const Box& start) {
    Box want = e.window;
    if (want.x == at_start) want.x = start.x;
    if (want.y == at_start) want.y = start.y;
    return want;
}

bool window_matches(const Seen& s, const Expect& e, const Box& start) {
    const Box want = expected_window(e, start);
    return s.window.w == want.w && s.window.h == want.h && (want.x < 0 || s.window.x == want.x) &&
           (want.y < 0 || s.window.y == want.y) && s.full_screen_state == e.full_screen_state &&
           (e.frame.empty() || s.frame == e.frame);
}

// The picture's edges, give or take what the frame counter and the
// smoothing of the scaled picture draw over the bars.
bool picture_matches(const Box& got, const Box& want) {
    constexpr int slack = 4;
    auto near = [](int a, int b) { return a - b <= slack && b - a <= slack; };
    return near(got.x, want.x) && near(got.y, want.y) && near(got.x + got.w, want.x + want.w) &&
           near(got.y + got.h, want.y + want.h);
}

// The saved size as it is: once the frame of the state entered is there, the
// fit of the size has seen it.
bool settings_match(const Seen& s, const Expect& e) {
    return s.saved.size() == 33 && s.saved[4] == e.saved_full_screen &&
           s.saved_int(5) == e.saved_width && s.saved_int(9) == e.saved_height;
}

bool on_screen(const Seen& s) {
    if (s.frame.size() != 4) return false;
    return s.window.x - s.frame[0] >= 0 && s.window.y - s.frame[2] >= 0 &&
           s.window.x + s.window.w + s.frame[1] <= s.root.w &&
           s.window.y + s.window.h + s.frame[3] <= s.root.h;
}

bool placed_as_expected(const Seen& s, const Expect& e) {
    return e.reaches_past_screen || on_screen(s);
}

bool picture_as_expected(const Seen& s, const Expect& e) {
    return e.picture == not_looked_at || picture_matches(s.picture, e.picture);
}

Seen look(Game_Window& game, bool with_picture) {
    Seen s;
    s.found = game.find();
    if (!s.found) {
        s.minimised = game.find_minimised();
        if (!s.minimised) return s;
        s.saved = Scratch_Dir::read(config_file_name);
        s.displays = displays_made(game_log());
        return s;
    }
    s.window = game.geometry();
    s.root = game.root();
    s.full_screen_state = game.full_screen_state();
    s.frame = game.frame();
    if (with_picture) s.picture = game.picture();
    s.saved = Scratch_Dir::read(config_file_name);
    s.displays = displays_made(game_log());
    return s;
}

bool all_match(const Seen& s, const Expect& e, const Box& start, size_t displays) {
    if (e.minimised) return s.minimised && settings_match(s, e) && s.displays.size() == displays;
    return s.found && window_matches(s, e, start) && placed_as_expected(s, e) &&
           picture_as_expected(s, e) && settings_match(s, e) && s.displays.size() == displays;
}

// How long a state must hold to be the one a step ends in. The game asks
// again for a window that has not shown within a second: a minimised one
// must stay so for longer than that.
std::chrono::milliseconds held_for(const Expect& e) { return e.minimised ? 2500ms : 400ms; }

// Waits for the expected state and for it to stay a while: a wrong state
// that follows a right one a frame later is caught too, and so is a change
// of mode more than the step asked for.
Seen settle(Game_Window& game, const Expect& e, const Box& start, size_t displays) {
    Seen last;
    auto held_since = std::chrono::steady_clock::now();
    bool holding = false;
    wait_until(
        [&] {
            last = look(game, false);
            if (last.found && window_matches(last, e, start) && e.picture != not_looked_at)
                last = look(game, true);
            auto now = std::chrono::steady_clock::now();
            if (!all_match(last, e, start, displays)) {
                holding = false;
                return false;
            }
            if (!holding) held_since = now;
            holding = true;
            return now - held_since >= held_for(e);
        },
        20s, 20ms);
    return last;
}

class Window_System : public testing::TestWithParam<Row> {};

std::unique_ptr<X_Server> server_for(const Row& row, const Scratch_Dir& dir) {
    if (row.two_monitors) return std::make_unique<X_Server>(X_Server::Two_Monitors{}, dir.path());
    return std::make_unique<X_Server>(screen_width, screen_height, dir.path());
}

// Why a step could tell nothing of the game, when the window manager the
// test plays was held up by a busy machine far past what the step plays: a
// window manager that takes that long over what it does in one go has done
// two things, which the game rightly takes as such. Empty: it was not.
std::string why_told_nothing(const Played_Window_Manager& played) {
    using std::chrono::milliseconds;
    if (played.longest_put_back() >= milliseconds(Application::resize_settle_ms))
        return "the played window manager was held up between the steps of a put-back for " +
               std::to_string(played.longest_put_back().count()) +
               " ms, as long as the game waits before it takes a size for the player's";
    // Answers a second apart, or more, are a late answer and a change of its
    // own after a second's quiet.
    if (played.longest_between_held_answers() >=
        milliseconds(sdk::Window::window_manager_patience_ms))
        return "the played window manager was held up between its answers to two held "
               "requests for " +
               std::to_string(played.longest_between_held_answers().count()) +
               " ms, as long as the game waits for one that answers late to go quiet";
    return {};
}

// Plays `row` once, from a fresh server and folder; `told_nothing` says why
// when a step could tell nothing of the game (see why_told_nothing).
void play(const Row& row, std::string& told_nothing) {
    Scratch_Dir dir;
    std::unique_ptr<X_Server> server = server_for(row, dir);
    if (!server->started()) return lacking("no X server could be started: " + server->why_not());
    if (row.window_manager && !on_path(row.window_manager))
        return lacking(std::string(row.window_manager) +
                       " is not installed (scripts/install-deps.sh installs it)");
    Game_Window game(server->display());
    World world{*server, game, dir, row.window_manager, {}, -1, {}, {}};
    world.minimising_rule = row.minimising_rule;
    if (row.window_manager) {
        world.start_window_manager();
        if (testing::Test::HasFatalFailure()) return;
    }
    const bool late = row.window_manager_late.count() > 0;
    if (late) ::kill(-world.window_manager.pid(), SIGSTOP);
    write_settings(row.saved_width, row.saved_height);
    Background_Program mirel(built_program("mirel"), {},
                             environment_with({{"DISPLAY", server->name()},
                                               {"SDL_VIDEODRIVER", ""},
                                               {"WAYLAND_DISPLAY", ""},
                                               {"SDL_AUDIODRIVER", "dummy"},
                                               {"MIREL_LOG", "Debug"}}),
                             dir.path().string(), (dir.path() / "mirel.txt").string());
    world.game_pid = mirel.pid();
    if (late) {
        const bool made = wait_until(
            [&] {
                return game_window(server->display(), DefaultRootWindow(server->display()),
                                   false) != 0 ||
                       !mirel.running();
            },
            60s);
        std::this_thread::sleep_for(row.window_manager_late);
        ::kill(-world.window_manager.pid(), SIGCONT);
        ASSERT_TRUE(made) << "the game made no window";
    }
    ASSERT_TRUE(
        wait_until([&] { return game.find() || game.find_minimised() || !mirel.running(); }, 60s))
        << "the game's window did not show";
    // The display made at start, then one for each F11 press.
    size_t displays = 1;
    bool first = true;
    for (const Step& step : row.steps) {
        SCOPED_TRACE(step.what);
        step.act(world);
        if (testing::Test::HasFatalFailure()) return;
        const Expect& e = step.expect;
        displays += static_cast<size_t>(step.mode_changes);
        Seen s = settle(game, e, world.start, displays);
        if (world.played) {
            told_nothing = why_told_nothing(*world.played);
            if (!told_nothing.empty()) return;
        }
        if (first) world.start = s.window;
        first = false;
        ASSERT_TRUE(mirel.running()) << "the game ended: " << game_log();
        if (e.minimised)
            ASSERT_TRUE(s.minimised) << (s.found ? "the window shows again, " + text(s.window)
                                                 : std::string("the game's window is gone"));
        else
            ASSERT_TRUE(s.found) << (s.minimised ? "the window is minimised"
                                                 : "the game's window is gone");
        EXPECT_EQ(s.displays.size(), displays)
            << "the game has made " << s.displays.size() << " displays, not " << displays
            << " (one at start and one for each F11 press):\n"
            << testing::PrintToString(s.displays);
        EXPECT_TRUE(settings_match(s, e))
            << "config.dat keeps full screen " << (s.saved.size() == 33 ? s.saved[4] : -1)
            << " and " << s.saved_int(5) << " x " << s.saved_int(9) << ", not "
            << int(e.saved_full_screen) << " and " << e.saved_width << " x " << e.saved_height;
        if (testing::Test::HasFailure()) return;
        if (e.minimised) continue;
        EXPECT_EQ(s.full_screen_state, e.full_screen_state)
            << "_NET_WM_STATE_FULLSCREEN on the window";
        EXPECT_TRUE(window_matches(s, e, world.start))
            << "the window is " << text(s.window) << " in a frame of " << text(s.frame) << ", not "
            << text(expected_window(e, world.start))
            << (e.frame.empty() ? std::string() : " in a frame of " + text(e.frame));
        EXPECT_TRUE(placed_as_expected(s, e))
            << "the window and its frame reach past the screen: " << text(s.window);
        EXPECT_TRUE(picture_as_expected(s, e))
            << "the picture is " << text(s.picture) << " in the window, not " << text(e.picture);
        if (testing::Test::HasFailure()) return;
    }
}

TEST_P(Window_System, WhatTheServerHoldsAfterEachStep) {
    constexpr int tries = 3;
    std::string told_nothing;
    for (int i = 0; i < tries; ++i) {
        told_nothing.clear();
        play(GetParam(), told_nothing);
        if (told_nothing.empty() || IsSkipped() || HasFailure()) return;
        std::cerr << told_nothing << "; the row is played again\n";
    }
    FAIL() << "in each of " << tries << " tries, " << told_nothing;
}

INSTANTIATE_TEST_SUITE_P(Rows, Window_System, testing::ValuesIn(rows()),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

}  // namespace
