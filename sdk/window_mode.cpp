#include "sdk/window_mode.h"

#include <algorithm>

namespace sdk::detail {

namespace {

// How long a window manager has to carry a request out before the window
// acts by itself. Frames go on meanwhile.
constexpr Uint32 patience_ms = Window::window_manager_patience_ms;
// How long a window manager may leave a request to place the window without
// any answer before it is taken for one that never answers: each request
// should have its configure message.
constexpr Uint32 unheard_patience_ms = 5 * patience_ms;

SDL_Rect centred(const SDL_Rect& on, Size size) {
    return {on.x + (on.w - size.width) / 2, on.y + (on.h - size.height) / 2, size.width,
            size.height};
}

// The top-left corner that keeps `outer` on `usable`, moved as little as
// can be; one too large for it starts at the usable area's corner.
int kept_inside(int at, int length, int start, int room) {
    return std::max(start, std::min(at, start + room - length));
}

}  // namespace

void Window_Mode::apply(const Window_Description& d) {
    target_ = d;
    if (d.fullscreen) {
        switch (phase_) {
            case Phase::windowed:
                if (port_.shown_or_held()) {
                    windowed_place_ = port_.geometry();
                    windowed_frame_ = port_.frame();
                    place_known_ = true;
                }
                // Size limits would keep a window manager from letting the
                // window cover the display; full screen has no frame to
                // resize it by anyway.
                port_.set_size_limits(false, d.size);
                // Shown first: a window manager carries full screen out on a
                // mapped window.
                if (d.visible) show();
                enter_full_screen();
                break;
            case Phase::asking_windowed:  // back before full screen was taken away
            case Phase::placing:          // back before the window got its place
                enter_full_screen();
                break;
            case Phase::asking_full_screen:
            case Phase::full_screen:
            case Phase::covering_display:
                break;
        }
    } else {
        switch (phase_) {
            case Phase::asking_full_screen:
            case Phase::full_screen:
                ask_windowed();
                break;
            case Phase::covering_display:
                leave_covered_display();
                break;
            case Phase::asking_windowed:
                break;
            case Phase::placing:
            case Phase::windowed: {
                port_.set_decorations(d.decorations);
                port_.set_size_limits(!d.resizable, d.size);
                SDL_Rect now = port_.geometry();
                if (now.w != d.size.width || now.h != d.size.height) {
                    // A window that was never shown is centred at its size,
                    // as it was made; a shown one keeps its place.
                    if (port_.shown_or_held())
                        port_.resize(d.size);
                    else
                        port_.place(centred(display_bounds(w_), d.size), {});
                }
                if (d.visible) show();
                break;
            }
        }
    }
    if (!d.visible) SDL_HideWindow(w_);
    advance();
}

void Window_Mode::set_size(Size size, bool keep_on_display) {
    target_.size = size;
    if (target_.fullscreen) return;
    if (phase_ == Phase::placing) {
        port_.resize(size);
        return;
    }
    if (phase_ != Phase::windowed) return;
    SDL_Rect now = port_.geometry();
    SDL_Rect area{now.x, now.y, size.width, size.height};
    Frame f = port_.frame();
    SDL_Rect outer = with_frame(area, f);
    SDL_Rect usable;
    if (keep_on_display && usable_area(w_, outer, usable)) {
        int x = kept_inside(outer.x, outer.w, usable.x, usable.w) + f.left;
        int y = kept_inside(outer.y, outer.h, usable.y, usable.h) + f.top;
        if (x != area.x || y != area.y) {
            port_.place({x, y, size.width, size.height}, f);
            return;
        }
    }
    port_.resize(size);
}

void Window_Mode::show() {
    target_.visible = true;
    if (port_.shown_or_held()) return;
    port_.show();
    show_asked_at_ = ticks_();
    showing_ = true;
}

void Window_Mode::hide() {
    target_.visible = false;
    showing_ = false;
    SDL_HideWindow(w_);
}

bool Window_Mode::advance() {
    const bool was_changing = changing();
    // Requests still unanswered a moment after the last one are lost, or,
    // where the window manager said nothing after it, held up. What it said
    // before answered earlier requests. Nor does what is read in this very
    // look tell: a game held up itself (a busy machine) reads a second's
    // messages at once, and they may have come after the moment was over.
    if (unanswered_ > 0 && ticks_() - last_asked_at_ >= patience_ms) {
        unanswered_ = 0;
        const bool heard_since_asked = heard_ && heard_order_ > asked_order_;
        if (!(heard_since_asked && heard_order_ <= looked_order_) && port_.tells_messages()) {
            late_ = true;
            // The moment of quiet that ends its late answers starts once
            // it is heard after the request.
            if (!heard_since_asked) heard_ = false;
        }
    }
    if (late_ && !late_answers_due()) late_ = false;
    // A change the game started is seen through first, and the window
    // manager's answers to its requests are no changes of the manager's own.
    if (state_news_ && unanswered_ == 0 && !late_ &&
        (phase_ == Phase::windowed || phase_ == Phase::full_screen)) {
        state_news_ = false;
        follow_window_manager();
    }
    // A window manager that has neither mapped the window nor taken it in
    // within a moment is asked again: it may have lost the request, and its
    // next one wakes it.
    if (showing_) {
        if (!target_.visible || port_.shown_or_held()) {
            showing_ = false;
        } else if (ticks_() - show_asked_at_ >= patience_ms) {
            port_.show();
            show_asked_at_ = ticks_();
        }
    }
    // Once the last answers are in, the window's size is the one it keeps.
    const bool ended = take_step() || (was_changing && !changing());
    looked_order_ = order_;
    return ended;
}

bool Window_Mode::take_step() {
    switch (phase_) {
        case Phase::asking_full_screen: {
            SDL_Rect got = port_.geometry(), want = display_bounds(w_);
            if (SDL_RectEquals(&got, &want)) {
                answered();
                phase_ = Phase::full_screen;
                state_seen_ = port_.full_screen_state();
                return true;
            }
            if (!patience_over()) return false;
            // Nobody made the window cover its display: the request is taken
            // back, and the window covers it itself.
            ask_window_manager(false);
            cover_display();
            return true;
        }
        case Phase::asking_windowed: {
            // A window manager asked for full screen and then to take it
            // away carries out both in turn: the change is over once the
            // state has come and gone.
            bool still_full = port_.full_screen_state();
            if (still_full) full_seen_ = true;
            bool waited = patience_over() || !port_.window_manager_running();
            if ((still_full || !full_seen_) && !waited) return false;
            if (still_full) port_.drop_full_screen_state();
            if (!still_full && full_seen_) answered();
            restore_windowed(!still_full && full_seen_);
            // The window may be back at its place already.
            return phase_ == Phase::placing ? take_step() : true;
        }
        case Phase::placing: {
            // The window is back once the server and SDL, whose size the
            // renderer and the resize signal take, both have the size it was
            // given. On the way the full-screen state may be gone while the
            // window still covers the display, and the window manager may
            // frame it again at sizes of its own first (openbox: framed at
            // the full size, then put back); none of those is a windowed
            // size. One that puts the window back at a size of its own
            // (maximised) has it after a moment.
            SDL_Rect got = port_.geometry();
            int w = 0, h = 0;
            SDL_GetWindowSize(w_, &w, &h);
            bool back = got.w == target_.size.width && got.h == target_.size.height && w == got.w &&
                        h == got.h;
            // The moment counts once the window manager has answered: one
            // busy starting up has not yet put the window anywhere.
            bool heard = !port_.placing_unanswered() || ticks_() - asked_at_ >= unheard_patience_ms;
            if (!back && !(patience_over() && heard)) return false;
            phase_ = Phase::windowed;
            return true;
        }
        case Phase::windowed:
        case Phase::full_screen:
        case Phase::covering_display:
            return false;
    }
    return false;
}

void Window_Mode::follow_window_manager() {
    bool full = port_.full_screen_state();
    if (phase_ == Phase::full_screen) {
        // Taken away only once it has been there: a window manager may cover
        // the display a moment before it writes the state.
        if (full) state_seen_ = true;
        if (full || !state_seen_) return;
    } else if (!full) {
        return;
    }
    // From here on it goes as if the game had asked for it: the window
    // manager has carried the request out, or is doing so.
    target_.fullscreen = full;
    target_.decorations = !full;
    if (full) {
        // Where the window was, unless it covers the display already.
        SDL_Rect now = port_.geometry(), display = display_bounds(w_);
        if (!SDL_RectEquals(&now, &display)) {
            windowed_place_ = now;
            windowed_frame_ = port_.frame();
            place_known_ = true;
        }
        phase_ = Phase::asking_full_screen;
    } else {
        full_seen_ = true;
        phase_ = Phase::asking_windowed;
    }
    asked_at_ = ticks_();
}

bool Window_Mode::changing() const {
    return phase_ == Phase::asking_full_screen || phase_ == Phase::asking_windowed ||
           phase_ == Phase::placing || unanswered_ > 0 || late_;
}

bool Window_Mode::ask_window_manager(bool full) {
    if (!port_.ask_full_screen(full)) return false;
    ++unanswered_;
    asked_order_ = ++order_;
    last_asked_at_ = ticks_();
    return true;
}

void Window_Mode::heard() {
    heard_ = true;
    heard_order_ = ++order_;
    heard_at_ = ticks_();
}

bool Window_Mode::late_answers_due() const {
    // Until it has woken, worked through them and been quiet for a moment;
    // one that is gone answers nothing more.
    if (!port_.window_manager_running()) return false;
    const Uint32 now = ticks_();
    return !heard_ || now - heard_at_ < patience_ms || now - last_asked_at_ < patience_ms;
}

void Window_Mode::answered() {
    // With more than one request out, the change seen may answer any of
    // them: only the moment after the last tells that all are in.
    if (unanswered_ == 1) unanswered_ = 0;
}

void Window_Mode::enter_full_screen() {
    if (ask_window_manager(true)) {
        phase_ = Phase::asking_full_screen;
        asked_at_ = ticks_();
    } else {
        cover_display();
    }
}

void Window_Mode::cover_display() {
    port_.set_decorations(false);
    // Borderless, the window has no frame: the drawing area is the display.
    port_.place(display_bounds(w_), {});
    phase_ = Phase::covering_display;
}

void Window_Mode::leave_covered_display() {
    // A state another window manager left on the window goes too, so that
    // none started later makes the window full screen again.
    if (port_.full_screen_state()) {
        if (ask_window_manager(false)) {
            phase_ = Phase::asking_windowed;
            asked_at_ = ticks_();
            full_seen_ = true;
            return;
        }
        port_.drop_full_screen_state();
    }
    restore_windowed(false);
}

void Window_Mode::ask_windowed() {
    // A window manager may cover the display a moment before it writes the
    // state: until the state has been there, the state that comes may be
    // its answer to the way in, and its going the answer to this request is
    // still to come.
    full_seen_ = phase_ == Phase::full_screen && (state_seen_ || port_.full_screen_state());
    if (ask_window_manager(false)) {
        phase_ = Phase::asking_windowed;
        asked_at_ = ticks_();
        return;
    }
    // No window manager any more: nobody but the window takes it away.
    if (port_.full_screen_state()) port_.drop_full_screen_state();
    restore_windowed(false);
}

void Window_Mode::restore_windowed(bool by_window_manager) {
    phase_ = Phase::windowed;
    port_.set_decorations(target_.decorations);
    port_.set_size_limits(!target_.resizable, target_.size);
    if (by_window_manager && port_.restores_after_full_screen()) {
        phase_ = Phase::placing;
        asked_at_ = ticks_();
    } else {
        // Where it was, with the frame it had, as long as a window manager
        // still draws one.
        bool framed = port_.window_manager_running();
        SDL_Rect place = place_known_ ? SDL_Rect{windowed_place_.x, windowed_place_.y,
                                                 target_.size.width, target_.size.height}
                                      : centred(display_bounds(w_), target_.size);
        port_.place(place, place_known_ && framed ? windowed_frame_ : Frame{});
        if (framed) {
            phase_ = Phase::placing;
            asked_at_ = ticks_();
        }
    }
    if (target_.visible) show();
}

bool Window_Mode::patience_over() const { return ticks_() - asked_at_ >= patience_ms; }

}  // namespace sdk::detail
