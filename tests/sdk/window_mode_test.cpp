// The change between windowed and full screen against a window manager the
// test plays itself: it answers the requests whenever and however each case
// says, the server's side of the window (what the port reads) apart from
// SDL's (the size SDL learns from the configure messages it has read, which
// the renderer and the resize signal take).
#include "sdk/window_mode.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "sdk/display_internal.h"

namespace {

using sdk::detail::Frame;

struct Played_Window_Manager : sdk::detail::Window_Port {
    SDL_Rect server{100, 80, 640, 480};
    bool full = false;
    int asked = 0;  // +1 for full screen, -1 to take it away

    SDL_Rect geometry() override { return server; }
    Frame frame() override { return full ? Frame{} : Frame{1, 1, 20, 4}; }
    bool window_manager_running() override { return true; }
    bool full_screen_state() override { return full; }
    bool ask_full_screen(bool on) override {
        asked = on ? 1 : -1;
        return true;
    }
    bool restores_after_full_screen() override { return true; }
    bool tells_messages() override { return tells; }
    bool tells = false;  // says something of each change: configure messages
    void drop_full_screen_state() override { full = false; }
    void set_decorations(bool) override {}
    void set_size_limits(bool, sdk::Size) override {}
    void place(const SDL_Rect& area, const Frame&) override { server = area; }
    void resize(sdk::Size size) override {
        server.w = size.width;
        server.h = size.height;
    }
    void show() override {}
    bool shown_or_held() override { return true; }
};

class Window_Mode_Test : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("mirel test", 100, 80, 640, 480, SDL_WINDOW_SHOWN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        display = sdk::detail::display_bounds(window);
        windowed.size = {640, 480};
        windowed.visible = true;
        full_screen = windowed;
        full_screen.fullscreen = true;
    }
    void TearDown() override {
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // SDL reads the configure message of a size the server gave the window.
    void sdl_reads(int w, int h) { SDL_SetWindowSize(window, w, h); }

    SDL_Window* window = nullptr;
    SDL_Rect display{};
    sdk::Window_Description windowed, full_screen;
};

// Full screen is carried out and F11 goes back at once. The window manager
// has taken the state away and puts the window back; until SDL, too, has the
// size it is put back at, the sizes it reports are those of full screen, and
// one taken then for a windowed size would be saved as the player's.
TEST_F(Window_Mode_Test, TheWayBackEndsOnceTheServerAndSdlHaveTheWindowedSize) {
    struct Case {
        const char* what;
        SDL_Rect server;  // once the state is gone; no size: the display's
        SDL_Point sdl;    // what SDL has read; 0 for the display
        bool still_changing;
    };
    const Case cases[] = {
        {"state gone, the window still covers the display", {0, 0, 0, 0}, {0, 0}, true},
        {"the server has it back, SDL has not read it yet", {100, 80, 640, 480}, {0, 0}, true},
        {"both have it back", {100, 80, 640, 480}, {640, 480}, false},
        {"framed again at the full size first", {1, 20, 0, 0}, {0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Played_Window_Manager wm;
        sdl_reads(640, 480);
        sdk::detail::Window_Mode mode(window, wm);
        mode.apply(full_screen);
        ASSERT_EQ(wm.asked, 1);
        wm.full = true;
        wm.server = display;
        sdl_reads(display.w, display.h);
        EXPECT_TRUE(mode.advance()) << "full screen was carried out";
        mode.apply(windowed);
        ASSERT_EQ(wm.asked, -1);
        EXPECT_TRUE(mode.changing());
        wm.full = false;
        wm.server = c.server;
        if (!c.server.w) wm.server.w = display.w, wm.server.h = display.h;
        if (c.sdl.x) sdl_reads(c.sdl.x, c.sdl.y);
        EXPECT_EQ(mode.advance(), !c.still_changing);
        EXPECT_EQ(mode.changing(), c.still_changing);
        // The configure message that puts it back reaches SDL later.
        if (c.still_changing) {
            wm.server = {100, 80, 640, 480};
            sdl_reads(640, 480);
            EXPECT_TRUE(mode.advance());
            EXPECT_FALSE(mode.changing());
        }
    }
}

}  // namespace

// A window manager's own key for full screen (matchbox takes F11 for it)
// changes the mode without the game: the window follows it there and back,
// as if the game had asked. Each step changes what the window manager holds
// and says whether it wrote the state; then the mode takes a step.
TEST_F(Window_Mode_Test, AFullScreenTheWindowManagerGivesOrTakesByItselfIsFollowed) {
    enum Ask { nothing, full, back };
    struct Step {
        const char* what;
        Ask game_asks;
        bool state;     // _NET_WM_STATE_FULLSCREEN on the window
        bool covers;    // the window covers the display; else at 640 x 480
        bool notified;  // the state was written
        bool ended, full_screen, changing;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"in by its key, out by its key",
         {{"put in full screen", nothing, true, true, true, true, true, false},
          {"taken out again", nothing, false, false, true, true, false, false}}},
        {"a state written with nothing changed",
         {{"written again, windowed", nothing, false, false, true, false, false, false}}},
        {"covers the display a moment before it writes the state",
         {{"the game asks; the display is covered", full, false, true, false, true, true, false},
          {"another state written", nothing, false, true, true, false, true, false},
          {"the state written", nothing, true, true, true, false, true, false},
          {"taken out by its key", nothing, false, false, true, true, false, false}}},
        {"out by its key after the game's full screen",
         {{"the game asks; carried out", full, true, true, true, true, true, false},
          {"taken out by its key", nothing, false, false, true, true, false, false},
          {"the game asks for windowed, as it is", back, false, false, false, false, false,
           false}}},
        {"covers the display, and F11 back before it writes the state",
         {{"the game asks; the display is covered", full, false, true, false, true, true, false},
          {"F11 back", back, false, true, false, false, false, true},
          {"the state written", nothing, true, true, true, false, false, true},
          {"the window put back, the state still there", nothing, true, false, false, false, false,
           true},
          {"a frame later", nothing, true, false, false, false, false, true},
          {"the state taken off", nothing, false, false, true, true, false, false},
          {"a frame later", nothing, false, false, false, false, false, false}}},
        // A window manager held up by a busy machine answers F11 pressed four
        // times only once the game has asked four times over: it puts the
        // window in and out of full screen twice, for requests the game has
        // moved on from.
        {"answers to requests the game has moved on from",
         {{"the game asks for full screen", full, false, false, false, false, true, true},
          {"and to take it away", back, false, false, false, false, false, true},
          {"and for full screen", full, false, false, false, false, true, true},
          {"and to take it away", back, false, false, false, false, false, true},
          {"the first answered", nothing, true, true, true, false, false, true},
          {"the second answered", nothing, false, false, true, true, false, true},
          {"the third answered", nothing, true, true, true, false, false, true},
          {"the fourth answered", nothing, false, false, true, false, false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Played_Window_Manager wm;
        sdl_reads(640, 480);
        sdk::detail::Window_Mode mode(window, wm);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.what);
            if (s.game_asks == full) mode.apply(full_screen);
            if (s.game_asks == back) mode.apply(windowed);
            wm.full = s.state;
            wm.server = s.covers ? display : SDL_Rect{100, 80, 640, 480};
            sdl_reads(wm.server.w, wm.server.h);
            if (s.notified) mode.state_may_have_changed();
            EXPECT_EQ(mode.advance(), s.ended);
            EXPECT_EQ(mode.full_screen(), s.full_screen);
            EXPECT_EQ(mode.changing(), s.changing);
        }
    }
}

namespace {

// The mode's clock in the cases that say when each step is.
Uint32 played_now = 0;
Uint32 played_ticks() { return played_now; }

}  // namespace

// A window manager held up by a busy machine, beside a game held up by it
// too: F11 twice, and the window manager answers both after the game has
// given up on them. The full screen that comes and goes then is no change of
// the window manager's own, however the game came to read it: messages it
// had heard before the last request, or read only in the look that gives up.
// Its own key is followed once it has been quiet for a second. Each step is
// `at` milliseconds on the mode's clock.
TEST_F(Window_Mode_Test, AnswersAfterTheGameHasGivenUpAreNoChangesOfTheWindowManagersOwn) {
    enum Ask { nothing, full, back };
    struct Step {
        const char* what;
        Uint32 at;
        Ask game_asks;
        bool configured;  // a configure message about the window was read
        bool state;       // _NET_WM_STATE_FULLSCREEN on the window
        bool covers;      // the window covers the display; else at 640 x 480
        bool notified;    // the state was written
        bool full_screen, changing;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Step asks_full = {
        "the game asks for full screen", 0, full, false, false, false, false, true, true};
    const Step asks_back = {
        "and to take it away", 30, back, false, false, false, false, false, true};
    const Step answered_late[] = {
        {"the first answered", 1500, nothing, true, true, true, true, false, true},
        {"the second answered", 1620, nothing, true, false, false, true, false, true},
        {"quiet for a second", 2700, nothing, false, false, false, false, false, false},
        {"its own key", 2800, nothing, true, true, true, true, true, false},
    };
    auto then_answered_late = [&](std::vector<Step> steps) {
        steps.insert(steps.end(), std::begin(answered_late), std::end(answered_late));
        return steps;
    };
    const Case cases[] = {
        // What it said between the two requests answered the first (or an
        // earlier change's, which the game read too late to take for one).
        {"heard from between the two requests only",
         then_answered_late(
             {asks_full,
              {"a configure message", 10, nothing, true, false, false, false, true, true},
              asks_back,
              {"a second later, nothing more", 1100, nothing, false, false, false, false, false,
               true}})},
        // The game, held up itself, reads the first answer in the look that
        // gives up on the requests: it may have come after the second.
        {"heard from only in the look that gives up", then_answered_late({asks_full, asks_back})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Played_Window_Manager wm;
        wm.tells = true;
        sdl_reads(640, 480);
        played_now = 0;
        sdk::detail::Window_Mode mode(window, wm, played_ticks);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.what);
            played_now = s.at;
            if (s.game_asks == full) mode.apply(full_screen);
            if (s.game_asks == back) mode.apply(windowed);
            wm.full = s.state;
            wm.server = s.covers ? display : SDL_Rect{100, 80, 640, 480};
            sdl_reads(wm.server.w, wm.server.h);
            if (s.configured) mode.configure_seen();
            if (s.notified) mode.state_may_have_changed();
            mode.advance();
            EXPECT_EQ(mode.full_screen(), s.full_screen);
            EXPECT_EQ(mode.changing(), s.changing);
        }
    }
}
