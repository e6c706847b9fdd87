// The display modes of the running game: F11 into full screen and back, and
// the windowed resize rule, seen in the mapping of the picture, the clip
// rectangles and the settings file the player keeps.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "app/application.h"
#include "app/config_file.h"
#include "app/display_rules.h"
#include "app/screen_state.h"
#include "sdk/display.h"
#include "sdk/display_internal.h"
#include "tests/common/scratch_dir.h"
#include "tests/integration/key_events.h"
#include "world/geometry.h"
#include "world/settings.h"

namespace sdk {
void PrintTo(const Size& s, std::ostream* os) { *os << s.width << " x " << s.height; }
void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}
}  // namespace sdk

namespace {

SDL_Window* game_window() {
    for (Uint32 id = 1; id < 16; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

// The player drags the window's border to a new size.
std::function<void()> drag_to(int width, int height) {
    return [=] {
        if (SDL_Window* w = game_window()) SDL_SetWindowSize(w, width, height);
    };
}

void press_f11() { keys::tap(keys::f11); }
std::function<void()> press(keys::Key k) {
    return [=] { keys::tap(k); };
}
void nothing() {}

// What the display shows once a step has settled.
struct Seen {
    int32_t state = 0;  // the screen
    uint8_t fullscreen = 0;
    sdk::Size window, config;
    sdk::Size drawing_area;                            // what the window really has
    SDL_Rect placed{0, 0, 0, 0};                       // the window's place and size on the display
    SDL_Rect display{0, 0, 0, 0}, usable{0, 0, 0, 0};  // the display's bounds and usable area
    float scale = 0;
    sdk::Pointf offset;
    sdk::Rect field, clip;
    int saves = 0;  // settings files written during the step
};

// Runs the game from the main menu and takes one step every 30 frames,
// seeing the display just before the next. A settings file that appears is
// counted and taken away, so each write of the step is seen. Run it in a
// Scratch_Dir.
std::vector<Seen> run_steps(const std::vector<std::function<void()>>& steps) {
    std::vector<Seen> seen;
    int frame = 0, saves = 0;
    sdk::Display_Setup display;
    Application app;
    app.frame_hook = [&](Application& a) {
        if (std::filesystem::exists("config.dat")) {
            ++saves;
            std::filesystem::remove("config.dat");
        }
        ++frame;
        if (frame % 30 != 0) return;
        if (frame > 30) {
            Seen s;
            s.state = app_state;
            s.fullscreen = fullscreen;
            s.window = window_size;
            s.config = config_window_size;
            s.scale = display_scale;
            s.offset = letterbox_offset;
            s.field = screen_field;
            s.clip = clip_rect;
            s.saves = saves;
            SDL_GetDisplayBounds(0, &s.display);
            SDL_GetDisplayUsableBounds(0, &s.usable);
            if (SDL_Window* w = game_window()) {
                SDL_GetWindowSize(w, &s.drawing_area.width, &s.drawing_area.height);
                SDL_GetWindowPosition(w, &s.placed.x, &s.placed.y);
                s.placed.w = s.drawing_area.width;
                s.placed.h = s.drawing_area.height;
            }
            seen.push_back(s);
        }
        saves = 0;
        size_t step = static_cast<size_t>(frame / 30 - 1);
        if (step < steps.size())
            steps[step]();
        else
            a.quit = true;
    };
    EXPECT_EQ(app.start({}), 0);
    return seen;
}

// What each step of a table (rows with an `act`) does.
template <class Step>
std::vector<std::function<void()>> acts_of(const std::vector<Step>& steps) {
    std::vector<std::function<void()>> acts;
    for (const Step& s : steps) acts.push_back(s.act);
    return acts;
}

sdk::Rect whole(sdk::Size s) { return {0, 0, s.width, s.height}; }

TEST(Display_Modes, ResizesAndF11KeepThePictureAndTheClipOnTheWholeWindow) {
    struct Step {
        std::function<void()> act;
        uint8_t fullscreen;
        sdk::Size window, config;
        float scale;
        sdk::Pointf offset;
    };
    // The offscreen display's desktop is 1024 x 768.
    const std::vector<Step> steps = {
        {drag_to(1024, 700), 0, {933, 700}, {933, 700}, 933.0f / 640.0f, {0, 0}},
        {press_f11, 1, {1024, 768}, {933, 700}, 1.6f, {0, 0}},
        {press_f11, 0, {933, 700}, {933, 700}, 933.0f / 640.0f, {0, 0}},
        {drag_to(1000, 600), 0, {800, 600}, {800, 600}, 1.25f, {0, 0}},
        {drag_to(799, 600), 0, {640, 480}, {640, 480}, 1.0f, {0, 0}},
    };
    Scratch_Dir dir;
    std::vector<Seen> seen = run_steps(acts_of(steps));
    ASSERT_EQ(seen.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& want = steps[i];
        const Seen& got = seen[i];
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_EQ(got.fullscreen, want.fullscreen);
        EXPECT_EQ(got.window, want.window);
        EXPECT_EQ(got.drawing_area, want.window);
        EXPECT_EQ(got.config, want.config) << "the windowed size is kept for the way back";
        EXPECT_FLOAT_EQ(got.scale, want.scale);
        EXPECT_EQ(got.offset, want.offset);
        EXPECT_EQ(got.field, scaled_play_field(want.scale, want.offset));
        EXPECT_EQ(got.clip, whole(want.window)) << "the backgrounds of the menus fill the window";
        EXPECT_EQ(got.saves, 1) << "one change, one write of the settings";
    }

    std::vector<uint8_t> config = Scratch_Dir::read("config.dat");
    ASSERT_EQ(config.size(), 33u);
    EXPECT_EQ(config[4], 0);
    EXPECT_EQ(config[5] | (config[6] << 8), 640);
    EXPECT_EQ(config[9] | (config[10] << 8), 480);
}

// F11 counts in every screen; in the options it is the mode they keep when
// they are left, not one they put back.
TEST(Display_Modes, F11InTheOptionsIsKeptOnLeavingThem) {
    struct Step {
        const char* what;
        std::function<void()> act;
        int32_t state;  // the screen once the step has settled, or `between`
        uint8_t fullscreen;
    };
    // A chosen entry blinks 500 ms, and a step is 30 frames of 16 or 17 ms:
    // 480 to 510 ms. So once an entry is chosen, the step after it may end
    // in the blink or in the fade that follows it.
    constexpr int32_t between = -1;
    // A first run: the language choice opens the main menu on its second
    // entry, and the options are the third.
    const std::vector<Step> steps = {
        {"language chosen", press(keys::z), state_main_menu, 0},
        {"down to the options", press(keys::down), state_main_menu, 0},
        {"options chosen: the entry blinks", press(keys::z), between, 0},
        {"the options fade in", nothing, state_options, 0},
        {"F11", press_f11, state_options, 1},
        {"Esc to the back entry", press(keys::escape), state_options, 1},
        {"Esc: the back entry blinks", press(keys::escape), between, 1},
        {"the options are left", nothing, state_main_menu, 1},
    };
    Scratch_Dir dir;
    std::vector<Seen> seen = run_steps(acts_of(steps));
    ASSERT_EQ(seen.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].what);
        if (steps[i].state != between) {
            EXPECT_EQ(seen[i].state, steps[i].state);
        }
        EXPECT_EQ(seen[i].fullscreen, steps[i].fullscreen);
    }
    std::vector<uint8_t> config = Scratch_Dir::read("config.dat");
    ASSERT_EQ(config.size(), 33u);
    EXPECT_EQ(config[4], 1) << "the full screen is saved";
}

// Defaults blinks before it takes effect: F11 pressed in the blink is the
// later choice, and leaving the options keeps it.
TEST(Display_Modes, F11WhileDefaultsBlinksIsKeptOnLeavingTheOptions) {
    Scratch_Dir dir;
    sdk::Display_Setup display;
    Application app;
    // What the player does next, each once the screen before it has settled.
    enum { choose_language, to_options, open_options, to_defaults, choose_defaults, f11_in_blink, to_back, leave, done };
    int next = choose_language, frames_since = 0, frame = 0;
    bool blinked_full = false;
    app.frame_hook = [&](Application& a) {
        ++frame;
        ++frames_since;
        const auto act = [&](std::initializer_list<keys::Key> ks) {
            for (const keys::Key& k : ks) keys::tap(k);
            ++next;
            frames_since = 0;
        };
        const bool settled = !a.menu.slide_timer && !a.menu.action_timer;
        if (frame > 3000) a.quit = true;  // a screen that never came
        switch (next) {
            case choose_language:
                if (app_state == state_language && frames_since > 5) act({keys::z});
                break;
            case to_options:  // from the replay entry
                if (app_state == state_main_menu && settled && frames_since > 40) act({keys::down});
                break;
            case open_options:
                if (settled && frames_since > 5) act({keys::z});
                break;
            case to_defaults:
                if (app_state == state_options && settled && frames_since > 5) act({keys::up});
                break;
            case choose_defaults:
                if (settled && frames_since > 5) {
                    if (a.menu.cursor == 6) act({keys::z});
                    else if (a.menu.cursor == 7) keys::tap(keys::up), frames_since = 0;
                }
                break;
            case f11_in_blink:
                if (frames_since == 9) {
                    EXPECT_NE(a.menu.action_timer, 0) << "Defaults still blinks";
                    act({keys::f11});
                }
                break;
            case to_back:
                if (frames_since == 2) blinked_full = fullscreen != 0;
                if (settled && frames_since > 40) act({keys::escape});
                break;
            case leave:
                if (settled && frames_since > 5) act({keys::escape});
                break;
            case done:
                if (app_state == state_main_menu || frames_since > 120) a.quit = true;
                break;
        }
    };
    EXPECT_EQ(app.start({}), 0);
    EXPECT_EQ(next, done) << "every screen came";
    EXPECT_TRUE(blinked_full);
    EXPECT_EQ(app_state, state_main_menu);
    EXPECT_EQ(fullscreen, 1);
    EXPECT_EQ(start_lives, 3) << "Defaults was set";
    std::vector<uint8_t> config = Scratch_Dir::read("config.dat");
    ASSERT_EQ(config.size(), 33u);
    EXPECT_EQ(config[4], 1) << "the full screen is saved";
}

// Window systems of other kinds, stood in for in front of the offscreen
// driver, which itself carries every request out at once.
enum class Window_System {
    carries_full_screen_out,
    no_window_manager,    // nothing answers full screen; place and size apply directly
    ignores_full_screen,  // a window manager that is asked and leaves the window as it is
    keeps_window_size,    // nor does it let the window move or resize itself
};

class Stand_In_Port : public sdk::detail::Window_Port {
public:
    Stand_In_Port(SDL_Window* w, Window_System system)
        : sdl_(sdk::detail::make_sdl_window_port(w)), system_(system) {}

    SDL_Rect geometry() override { return sdl_->geometry(); }
    sdk::detail::Frame frame() override {
        return window_manager_running() ? sdl_->frame() : sdk::detail::Frame{};
    }
    bool window_manager_running() override { return system_ != Window_System::no_window_manager; }
    bool full_screen_state() override { return sdl_->full_screen_state(); }
    bool ask_full_screen(bool on) override {
        if (on && system_ != Window_System::carries_full_screen_out) return false;
        return sdl_->ask_full_screen(on);
    }
    bool restores_after_full_screen() override { return sdl_->restores_after_full_screen(); }
    void drop_full_screen_state() override { sdl_->drop_full_screen_state(); }
    void set_decorations(bool on) override { sdl_->set_decorations(on); }
    void set_size_limits(bool fixed, sdk::Size size) override {
        sdl_->set_size_limits(fixed, size);
    }
    void place(const SDL_Rect& area, const sdk::detail::Frame& f) override {
        if (system_ != Window_System::keeps_window_size) sdl_->place(area, f);
    }
    void resize(sdk::Size size) override { sdl_->resize(size); }
    void show() override { sdl_->show(); }
    bool shown_or_held() override { return sdl_->shown_or_held(); }

private:
    std::unique_ptr<sdk::detail::Window_Port> sdl_;
    Window_System system_;
};

// Gives the windows made while it lives a port that stands in for `system`.
struct Stand_In {
    explicit Stand_In(Window_System system) {
        sdk::detail::window_port_maker() = [system](SDL_Window* w) {
            return std::make_unique<Stand_In_Port>(w, system);
        };
    }
    ~Stand_In() { sdk::detail::window_port_maker() = {}; }
};

bool inside(const SDL_Rect& r, const SDL_Rect& area) {
    SDL_Rect common{0, 0, 0, 0};
    return SDL_IntersectRect(&r, &area, &common) && SDL_RectEquals(&common, &r);
}

TEST(Display_Modes, FullScreenOnEveryWindowSystemShowsTheWholePictureAtTheSizeTheWindowGot) {
    struct Case {
        const char* name;
        Window_System system;
        bool covers;     // the window covers the display; else it keeps its windowed size
        bool by_itself;  // the window, not the window manager, covers it
    };
    const Case cases[] = {
        {"a window manager that carries full screen out", Window_System::carries_full_screen_out,
         true, false},
        {"no window manager: the window covers the display itself",
         Window_System::no_window_manager, true, true},
        {"a window manager that answers the check and ignores full screen",
         Window_System::ignores_full_screen, true, true},
        {"nor lets the window move or resize itself", Window_System::keeps_window_size, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stand_In stand_in(c.system);
        Scratch_Dir dir;
        std::vector<Seen> seen = run_steps({drag_to(1024, 700), press_f11, press_f11});
        ASSERT_EQ(seen.size(), 3u);
        const sdk::Size windowed{933, 700};
        const SDL_Rect display = seen[1].display;
        const sdk::Size full = c.covers ? sdk::Size{display.w, display.h} : windowed;
        const uint8_t modes[] = {0, 1, 0};
        const sdk::Size areas[] = {windowed, full, windowed};
        for (size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const Seen& got = seen[i];
            EXPECT_EQ(got.fullscreen, modes[i]);
            EXPECT_EQ(got.drawing_area, areas[i]);
            EXPECT_EQ(got.window, got.drawing_area)
                << "the picture is mapped on what the window got";
            EXPECT_EQ(got.config, windowed) << "the windowed size is kept for the way back";
            Display_Mapping want = map_display(modes[i] != 0, got.drawing_area);
            EXPECT_FLOAT_EQ(got.scale, want.scale);
            EXPECT_EQ(got.offset, want.offset);
            EXPECT_EQ(got.field, want.screen_field);
            EXPECT_EQ(got.clip, whole(got.drawing_area));
            EXPECT_EQ(got.saves, 1);
        }
        if (c.covers) {
            EXPECT_EQ(seen[1].placed.x, display.x);
            EXPECT_EQ(seen[1].placed.y, display.y);
        }
        if (c.by_itself) {
            EXPECT_EQ(seen[2].placed.x, seen[0].placed.x) << "back where it was";
            EXPECT_EQ(seen[2].placed.y, seen[0].placed.y);
        }
    }
}

void write_config(uint8_t full_screen, sdk::Size window) {
    game_version = 91;
    fullscreen = full_screen;
    config_window_size = window;
    Config_Bytes b = encode_config();
    std::ofstream(config_file_name, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

TEST(Display_Modes, AWindowKeptFromALargerScreenOpensFittedAndOnTheDisplay) {
    // The offscreen display is 1024 x 768: the largest 4:3 size that fits.
    struct Case {
        const char* name;
        uint8_t fullscreen;
        sdk::Size saved;
        std::vector<std::function<void()>> steps;
        size_t windowed_step;  // the step at which the window is windowed again
    };
    const Case cases[] = {
        {"started windowed", 0, {2400, 1800}, {[] {}}, 0},
        {"started in full screen, then F11", 1, {2400, 1800}, {[] {}, press_f11}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch_Dir dir;
        write_config(c.fullscreen, c.saved);
        std::vector<Seen> seen = run_steps(c.steps);
        ASSERT_EQ(seen.size(), c.steps.size());
        const Seen& got = seen[c.windowed_step];
        sdk::Size want = resized_window_size(
            {std::min(c.saved.width, got.usable.w), std::min(c.saved.height, got.usable.h)});
        ASSERT_LT(want.width, c.saved.width);
        EXPECT_EQ(got.fullscreen, 0);
        EXPECT_EQ(got.drawing_area, want);
        EXPECT_EQ(got.config, want);
        EXPECT_EQ(got.window, want);
        EXPECT_FLOAT_EQ(got.scale, static_cast<float>(want.width) / 640.0f);
        EXPECT_TRUE(inside(got.placed, got.usable))
            << "at (" << got.placed.x << ", " << got.placed.y << ")";
    }
}

}  // namespace
