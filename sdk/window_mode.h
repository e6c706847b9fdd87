// How a window goes between windowed and full screen without the main loop
// ever waiting on the window system. A change sends its requests and
// returns; each frame `advance` looks at what the window system has made of
// them and takes the next step: a window manager asked for full screen that
// has not made the window cover its display within a moment has the request
// taken back, and the window covers the display itself; one asked to take
// full screen away that does not is left out, and the state is written off
// the window. Sizes are of the drawing area, in pixels.
//
// A window keeps its place: full screen remembers where the window was and
// puts it back there (a window manager that carried full screen out puts it
// back itself). Only the game's own sizes (the saved size at start, the
// size after full screen) are kept on the display; a size the player gives
// the window stays where the player put it.
#pragma once

#include <SDL.h>

#include "sdk/display_internal.h"
#include "sdk/window.h"

namespace sdk::detail {

class Window_Mode {
public:
    // `ticks` is the clock of every moment here, in milliseconds; tests
    // give one of their own.
    using Clock = Uint32 (*)();
    Window_Mode(SDL_Window* window, Window_Port& port, Clock ticks = SDL_GetTicks)
        : w_(window), port_(port), ticks_(ticks) {}

    // Starts the change to the mode, size, decorations, size limits and
    // visibility of `d`, from wherever the last change has got to.
    void apply(const Window_Description& d);
    // A new windowed size. The window keeps its place; with
    // `keep_on_display` it is moved just far enough for its frame to stay
    // on the usable area. In full screen the size waits for the way back.
    void set_size(Size size, bool keep_on_display);
    // The next step of a change, once the window system has answered the
    // last one or a moment has passed without; true when a change has just
    // ended (the window's size is then the one it keeps).
    bool advance();
    // Whether a change between windowed and full screen is under way, or
    // the window manager may still be answering the requests of one.
    bool changing() const;
    // Whether the window is (or is on its way to) full screen, as the game
    // asked or as a window manager made it by itself.
    bool full_screen() const { return target_.fullscreen; }
    // The window's full-screen state may have changed: a window manager's
    // own key for full screen (matchbox takes F11 for it) puts the window in
    // or out of it without the game, and the next step follows it there.
    void state_may_have_changed() {
        state_news_ = true;
        heard();
    }
    // A configure message about the window has come: the window manager is
    // at work.
    void configure_seen() { heard(); }
    // Asks for the window to be shown, and again each moment until it is or
    // a window manager has taken it in. A window the manager holds is never
    // asked for: the player may have minimised it.
    void show();
    void hide();

private:
    enum class Phase {
        windowed,
        asking_full_screen,  // the window manager was asked for it
        full_screen,         // the window manager carried it out
        covering_display,    // the window covers its display itself
        asking_windowed,     // the window manager was asked to take it away
        placing,             // back to windowed, until the window has its place
    };

    // The step of the change under way; true when it has just ended.
    bool take_step();
    // Asks the window manager for full screen or to take it away; false
    // where there is none to ask.
    bool ask_window_manager(bool full);
    // The window manager has carried out a request.
    void answered();
    // The window system has said something about the window.
    void heard();
    // Whether answers to requests given up on may still come.
    bool late_answers_due() const;
    void enter_full_screen();
    // Into the mode the window manager has given the window by itself.
    void follow_window_manager();
    void cover_display();
    void leave_covered_display();
    void ask_windowed();
    // Back to the windowed size, where the window was before full screen;
    // a window manager that took full screen away has put it there itself.
    void restore_windowed(bool by_window_manager);
    bool patience_over() const;

    SDL_Window* w_;
    Window_Port& port_;
    Clock ticks_;
    Window_Description target_;
    Phase phase_ = Phase::windowed;
    Uint32 asked_at_ = 0;
    bool full_seen_ = false;   // the window manager has put the window in full screen
    bool state_news_ = false;  // the full-screen state may have changed
    bool state_seen_ = false;  // in full screen, the state has been on the window
    bool place_known_ = false;
    SDL_Rect windowed_place_{0, 0, 0, 0};
    Frame windowed_frame_;
    // The window manager answers requests in their order, and under load
    // late: one still working through F11 pressed quickly puts the window in
    // and out of full screen after the game has moved on. Until its answers
    // are in, none of its changes is taken for one of its own.
    int unanswered_ = 0;  // requests it may not have answered yet
    Uint32 last_asked_at_ = 0;
    // One that said nothing at all about the window for a moment after the
    // game last asked is stalled (a busy machine, SIGSTOP) rather than done:
    // once it wakes it works through the requests the game has given up on,
    // and the full screen that comes and goes then is none of its own
    // either. Until it has been heard from and gone quiet for a moment, or
    // is gone, its changes wait. Whether it was heard after a request, and
    // before the look that gives up on it, is told by the order of what
    // happened, not by the clock: a game held up by a busy machine reads
    // late, at once, what came over hundreds of milliseconds.
    bool heard_ = false;  // heard from since it was last found held up
    Uint32 heard_at_ = 0;
    Uint64 order_ = 0;         // counts requests and messages heard, in turn
    Uint64 asked_order_ = 0;   // the last request's place in that count
    Uint64 heard_order_ = 0;   // the last message's
    Uint64 looked_order_ = 0;  // the count when the last step ended
    bool late_ = false;        // answers to requests given up on may still come
    bool showing_ = false;     // asked to be shown, and neither shown nor held yet
    Uint32 show_asked_at_ = 0;
};

}  // namespace sdk::detail
