// A window manager the test plays itself, for the steps of a real one that
// come too close together to be caught in the act: it takes over the root
// window's requests on a connection and a thread of its own, names a check
// window as window managers do, and holds the game's window with a frame of
// {1, 1, 20, 5} (left, right, top, bottom) drawn nowhere but in
// _NET_FRAME_EXTENTS. A request's position is the frame's, as under a
// reparenting window manager; the drawing area goes inside the frame.
//
// Maximised, the window fills the screen below a title bar of 19 px and
// requests for other sizes are refused. Put back, it goes as openbox takes
// it: framed again at the maximised size, a moment later at its place and
// size from before; requests that came on the way are carried out after
// that, in their order, as openbox reads them after its own two steps.
//
// It may also set the same frame extents again and again, as some window
// managers do.
//
// Asked for full screen, it puts the window over the whole screen without a
// frame and writes the state; asked to take it away, it writes the state off
// and puts the window back where it was. It may hold the game's requests and
// work through them later, a while apart, and write the state a while after
// it has moved the window, as a window manager held up by a busy machine (or
// busy starting) does. Held requests are answered one after another as a
// window manager works through its queue; how far apart it really answered
// them is kept, since a thread held up between two of them for a second or
// more plays a window manager that changed the mode by itself meanwhile.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace integration_test {

class Played_Window_Manager {
public:
    static constexpr long frame[4] = {1, 1, 20, 5};
    static constexpr long maximised_frame[4] = {0, 0, 19, 0};
    static constexpr long no_frame[4] = {0, 0, 0, 0};

    // Takes over from none running on `display`; false if it cannot.
    bool start(const std::string& display, ::Window game) {
        d_ = XOpenDisplay(display.c_str());
        if (!d_) return false;
        game_ = game;
        ::Window root = DefaultRootWindow(d_);
        XSelectInput(d_, root, SubstructureRedirectMask | SubstructureNotifyMask);
        check_ = XCreateSimpleWindow(d_, root, -10, -10, 1, 1, 0, 0, 0);
        Atom check = XInternAtom(d_, "_NET_SUPPORTING_WM_CHECK", False);
        for (::Window on : {root, check_})
            XChangeProperty(d_, on, check, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&check_), 1);
        set_frame(frame);
        XSync(d_, False);
        thread_ = std::thread([this] { run(); });
        return true;
    }

    ~Played_Window_Manager() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (d_) XCloseDisplay(d_);
    }

    void maximise() { command(Command::maximise); }
    // Sets the frame extents the window has again, the same ones, every
    // `every` from now on, as fluxbox and xfwm4 do on their ways back.
    void set_frame_again_every(std::chrono::milliseconds every) { again_every_ = every; }
    void put_back_as_openbox_does() { command(Command::put_back); }
    // Carries out none of the game's requests (for full screen, to place or
    // size its window) from now on, until `answer_held_requests`: then it
    // carries out those held and any that come meanwhile, in their order,
    // `apart` from each other.
    void hold_requests() { holding_ = true; }
    // Writes the full-screen state `after` it has moved the window for it,
    // on the way in and out, as a window manager held up between the two
    // does.
    void write_state_after(std::chrono::milliseconds after) { state_after_ = after; }
    void answer_held_requests(std::chrono::milliseconds apart) {
        held_apart_ = apart;
        command(Command::answer_held);
    }
    // The longest time yet between the two steps of a put-back, from the
    // server's answer to the first to its answer to the second. The
    // steps are meant to come within a moment; a thread held up for longer
    // by a busy machine makes a put-back that the game may rightly take as
    // the player's.
    std::chrono::milliseconds longest_put_back() const { return longest_put_back_; }
    // The longest time yet between the answers to two held requests, one
    // after the other: `apart` is meant, and what more there is is this
    // thread held up by a busy machine.
    std::chrono::milliseconds longest_between_held_answers() const {
        return longest_between_held_answers_;
    }

private:
    enum class Command { none, maximise, put_back, answer_held };

    void command(Command c) {
        std::lock_guard<std::mutex> lock(mutex_);
        command_ = c;
    }

    void run() {
        while (!stop_) {
            Command c = Command::none;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                std::swap(c, command_);
            }
            if (c == Command::maximise) do_maximise();
            if (c == Command::put_back) do_put_back();
            if (c == Command::answer_held) do_answer_held();
            set_frame_again_when_due();
            answer_pending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void set_frame_again_when_due() {
        const std::chrono::milliseconds every = again_every_;
        if (every.count() == 0) return;
        const auto now = std::chrono::steady_clock::now();
        if (now < frame_again_at_) return;
        frame_again_at_ = now + every;
        set_frame(maximised_ ? maximised_frame : frame);
        XFlush(d_);
    }

    void answer_pending() {
        while (XPending(d_)) {
            XEvent e;
            XNextEvent(d_, &e);
            answer(e);
        }
    }

    void answer(const XEvent& e) {
        if (holding_ && from_game(e))
            held_.push_back(e);
        else
            answer_now(e);
    }

    bool from_game(const XEvent& e) {
        return (e.type == ConfigureRequest && e.xconfigurerequest.window == game_) ||
               full_screen_request(e);
    }

    bool full_screen_request(const XEvent& e) {
        const Atom full = atom("_NET_WM_STATE_FULLSCREEN");
        return e.type == ClientMessage && e.xclient.window == game_ &&
               e.xclient.message_type == atom("_NET_WM_STATE") &&
               (static_cast<Atom>(e.xclient.data.l[1]) == full ||
                static_cast<Atom>(e.xclient.data.l[2]) == full);
    }

    void answer_now(const XEvent& e) {
        if (e.type == MapRequest) {
            XMapWindow(d_, e.xmaprequest.window);
        } else if (e.type == ConfigureRequest) {
            if (e.xconfigurerequest.window == game_ && maximised_) return;  // refused
            if (e.xconfigurerequest.window == game_ && putting_back_) {
                waiting_.push_back(e.xconfigurerequest);
                return;
            }
            carry_out(e.xconfigurerequest);
        } else if (full_screen_request(e)) {
            set_full_screen(e.xclient.data.l[0]);
        }
        XFlush(d_);
    }

    // _NET_WM_STATE's action: 0 remove, 1 add, 2 toggle.
    void set_full_screen(long action) {
        const bool on = action == 2 ? !full_ : action == 1;
        if (on == full_) return;
        full_ = on;
        std::vector<Atom> state;
        if (on) {
            windowed_ = geometry();
            state.push_back(atom("_NET_WM_STATE_FULLSCREEN"));
            set_frame(no_frame);
        } else {
            set_frame(frame);
        }
        XWindowChanges to = windowed_;
        if (on) {
            const int screen = DefaultScreen(d_);
            to.x = to.y = 0;
            to.width = DisplayWidth(d_, screen);
            to.height = DisplayHeight(d_, screen);
        }
        XMoveResizeWindow(d_, game_, to.x, to.y, static_cast<unsigned>(to.width),
                          static_cast<unsigned>(to.height));
        XSync(d_, False);
        // Busy meanwhile: the requests that come wait.
        std::this_thread::sleep_for(state_after_.load());
        XChangeProperty(d_, game_, atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(state.data()),
                        static_cast<int>(state.size()));
        XSync(d_, False);
    }

    void do_answer_held() {
        std::chrono::steady_clock::time_point last{};
        while (!held_.empty() && !stop_) {
            const XEvent e = held_.front();
            held_.pop_front();
            answer_now(e);
            const auto answered = std::chrono::steady_clock::now();
            if (last != std::chrono::steady_clock::time_point{}) {
                const auto between =
                    std::chrono::duration_cast<std::chrono::milliseconds>(answered - last);
                if (between > longest_between_held_answers_.load())
                    longest_between_held_answers_ = between;
            }
            last = answered;
            while (std::chrono::steady_clock::now() - answered < held_apart_.load() && !stop_) {
                answer_pending();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        holding_ = false;
    }

    Atom atom(const char* name) { return XInternAtom(d_, name, False); }

    void carry_out(const XConfigureRequestEvent& r) {
        XWindowChanges c{};
        unsigned long mask = r.value_mask & (CWX | CWY | CWWidth | CWHeight);
        c.x = r.x + static_cast<int>(frame[0]);
        c.y = r.y + static_cast<int>(frame[2]);
        c.width = r.width;
        c.height = r.height;
        XConfigureWindow(d_, r.window, static_cast<unsigned>(mask), &c);
        XFlush(d_);
    }

    void do_maximise() {
        before_ = geometry();
        maximised_ = true;
        set_frame(maximised_frame);
        int screen = DefaultScreen(d_);
        XMoveResizeWindow(d_, game_, 0, 19, static_cast<unsigned>(DisplayWidth(d_, screen)),
                          static_cast<unsigned>(DisplayHeight(d_, screen) - 19));
        XSync(d_, False);
    }

    void do_put_back() {
        maximised_ = false;
        putting_back_ = true;
        set_frame(frame);
        XMoveWindow(d_, game_, 1, 20);
        XSync(d_, False);
        // The game's frames go on meanwhile: it sees the window framed at the
        // maximised size, and its requests wait.
        const auto first = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - first < std::chrono::milliseconds(60) && !stop_) {
            answer_pending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        XMoveResizeWindow(d_, game_, before_.x, before_.y, static_cast<unsigned>(before_.width),
                          static_cast<unsigned>(before_.height));
        XSync(d_, False);
        const auto apart = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - first);
        if (apart > longest_put_back_.load()) longest_put_back_ = apart;
        putting_back_ = false;
        for (const XConfigureRequestEvent& r : waiting_) carry_out(r);
        waiting_.clear();
        XSync(d_, False);
    }

    XWindowChanges geometry() {
        XWindowAttributes a;
        XWindowChanges g{};
        if (XGetWindowAttributes(d_, game_, &a)) {
            ::Window child;
            XTranslateCoordinates(d_, game_, a.root, 0, 0, &g.x, &g.y, &child);
            g.width = a.width;
            g.height = a.height;
        }
        return g;
    }

    void set_frame(const long (&f)[4]) {
        long extents[4] = {f[0], f[1], f[2], f[3]};
        XChangeProperty(d_, game_, XInternAtom(d_, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(extents), 4);
    }

    Display* d_ = nullptr;
    ::Window game_ = 0, check_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    Command command_ = Command::none;
    bool maximised_ = false, putting_back_ = false, full_ = false;
    XWindowChanges before_{}, windowed_{};
    std::atomic<bool> holding_{false};
    std::deque<XEvent> held_;
    std::atomic<std::chrono::milliseconds> held_apart_{std::chrono::milliseconds(0)};
    std::atomic<std::chrono::milliseconds> state_after_{std::chrono::milliseconds(0)};
    std::vector<XConfigureRequestEvent> waiting_;
    std::atomic<std::chrono::milliseconds> again_every_{std::chrono::milliseconds(0)};
    std::atomic<std::chrono::milliseconds> longest_put_back_{std::chrono::milliseconds(0)};
    std::atomic<std::chrono::milliseconds> longest_between_held_answers_{
        std::chrono::milliseconds(0)};
    std::chrono::steady_clock::time_point frame_again_at_{};
};

}  // namespace integration_test
