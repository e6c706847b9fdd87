// The game's window shows under a window manager that is slow to map it or
// loses the request to, as openbox may with one that comes just as it
// starts: the game goes on without waiting for the window to be mapped, and
// asks again until it is. The window manager here is played by the test on
// a thread of its own: it takes the root window's requests, names a check
// window, and maps a window only at its `answered_from`th request to.
// Google Test first: Xlib's macros (None, Bool, ...) would break its own.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
// clang-format on

#include <atomic>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "app/config_file.h"
#include "child_process.h"
#include "tests/common/scratch_dir.h"
#include "world/settings.h"
#include "x_server.h"

namespace {

using namespace integration_test;
using namespace std::chrono_literals;

class Forgetful_Window_Manager {
public:
    Forgetful_Window_Manager(const std::string& display, int answered_from)
        : answered_from_(answered_from) {
        d_ = XOpenDisplay(display.c_str());
        if (!d_) return;
        ::Window root = DefaultRootWindow(d_);
        XSelectInput(d_, root, SubstructureRedirectMask | SubstructureNotifyMask);
        ::Window check = XCreateSimpleWindow(d_, root, -10, -10, 1, 1, 0, 0, 0);
        Atom name = XInternAtom(d_, "_NET_SUPPORTING_WM_CHECK", False);
        for (::Window on : {root, check})
            XChangeProperty(d_, on, name, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&check), 1);
        XSync(d_, False);
        thread_ = std::thread([this] { run(); });
    }
    ~Forgetful_Window_Manager() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (d_) XCloseDisplay(d_);
    }
    bool started() const { return d_ != nullptr; }
    // The requests to map a window it has had.
    int requests() const { return requests_; }

private:
    void run() {
        std::map<::Window, int> asked;
        while (!stop_) {
            while (XPending(d_)) {
                XEvent e;
                XNextEvent(d_, &e);
                if (e.type == MapRequest) {
                    ++requests_;
                    if (++asked[e.xmaprequest.window] >= answered_from_)
                        XMapWindow(d_, e.xmaprequest.window);
                } else if (e.type == ConfigureRequest) {
                    const XConfigureRequestEvent& r = e.xconfigurerequest;
                    XWindowChanges c{};
                    c.x = r.x;
                    c.y = r.y;
                    c.width = r.width;
                    c.height = r.height;
                    XConfigureWindow(
                        d_, r.window,
                        static_cast<unsigned>(r.value_mask & (CWX | CWY | CWWidth | CWHeight)), &c);
                }
                XFlush(d_);
            }
            std::this_thread::sleep_for(1ms);
        }
    }

    Display* d_ = nullptr;
    int answered_from_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
};

int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

TEST(Window_Shows, UnderAWindowManagerThatLosesTheRequestToMapIt) {
    // 1: the first request is answered, as window managers do; 2: the first
    // one is lost.
    for (int answered_from : {1, 2}) {
        SCOPED_TRACE("mapped at request " + std::to_string(answered_from));
        Scratch_Dir dir;
        X_Server server(640, 480, dir.path());
        if (!server.started()) return lacking("no X server could be started: " + server.why_not());
        XSetErrorHandler(ignore_x_errors);
        Forgetful_Window_Manager window_manager(server.name(), answered_from);
        ASSERT_TRUE(window_manager.started()) << "no connection to " << server.name();
        game_version = 91;
        fullscreen = 0;
        config_window_size = {320, 240};
        Config_Bytes b = encode_config();
        Scratch_Dir::write(config_file_name, std::vector<uint8_t>(b.begin(), b.end()));
        Background_Program mirel(built_program("mirel"), {},
                                 environment_with({{"DISPLAY", server.name()},
                                                   {"SDL_VIDEODRIVER", ""},
                                                   {"WAYLAND_DISPLAY", ""},
                                                   {"SDL_AUDIODRIVER", "dummy"},
                                                   {"MIREL_LOG", "Debug"}}),
                                 dir.path().string(), (dir.path() / "mirel.txt").string());
        bool shown = wait_until(
            [&] {
                return viewable_game_window(server.display(),
                                            DefaultRootWindow(server.display())) != 0 ||
                       !mirel.running();
            },
            60s);
        std::vector<uint8_t> log = Scratch_Dir::read("mirel.txt");
        ASSERT_TRUE(mirel.running()) << "the game ended: " << std::string(log.begin(), log.end());
        EXPECT_TRUE(shown) << "the game's window did not show; the window manager had "
                           << window_manager.requests() << " requests to map it";
    }
}

}  // namespace
