/*
 * Opens the game's SDL window and renderer and keeps each window's state in a shared Impl,
 * registered in a process-wide list through which the detail functions find windows for events and
 * advance their modes each frame. Changes of mode, size and visibility go through the Window_Mode,
 * which uses the Window_Port for the window's geometry and frame, while the description records
 * what was asked. Nearly every public method first checks for a null Impl or a dead device, and
 * then does nothing or answers an empty value or a static default.
 */
#include "sdk/window.h"

#include <algorithm>

#include "sdk/core/exception.h"
#include "sdk/core/log.h"
#include "sdk/display.h"
#include "sdk/display_internal.h"
#include "sdk/render_device.h"
#include "sdk/window_mode.h"

namespace sdk {

struct Window::Impl {
    std::shared_ptr<detail::Render_Device> device;
    Window_Description description;
    Uint32 id = 0;
    Signal<void()> close;
    Signal<void(int, int)> resize;
    Input_Context ic;
    std::unique_ptr<detail::Window_Port> port;
    std::unique_ptr<detail::Window_Mode> mode;
    detail::Frame frame;  // the last one the window manager was seen to give

    // Taken off the live list so that the lookup by id and the per-frame advance no longer find
    // it.
    ~Impl() {
        std::erase(detail::live_windows(), this);
        if (device) device->retire();
    }
};

namespace detail {

// Never destroyed, like the device list: windows may outlive other statics.
std::vector<Window::Impl*>& live_windows() {
    // Made with new and never deleted, so the list is still there for destructors of statics that
    // run at exit.
    static auto* windows = new std::vector<Window::Impl*>();
    return *windows;
}

// A linear search by SDL window id; nullptr where no live window has it, such as one already
// destroyed.
Window::Impl* window_of_id(Uint32 id) {
    for (Window::Impl* w : live_windows())
        if (w->id == id) return w;
    return nullptr;
}

void raise_close(Window::Impl* w) { w->close.invoke(); }

void raise_resize(Window::Impl* w) {
    // A dead device's SDL window can no longer be asked its size, so nothing is raised.
    if (!w->device->is_alive()) return;
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(w->device->window(), &width, &height);
    w->resize.invoke(width, height);
}

void frame_may_have_changed(Window::Impl* w) {
    Frame f = w->port->frame();
    // Only a frame that differs from the last one seen raises resize, so repeated configure
    // messages with the same frame raise nothing.
    if (f == w->frame) return;
    w->frame = f;
    raise_resize(w);
}

void state_may_have_changed(Window::Impl* w) { w->mode->state_may_have_changed(); }

void configure_seen(Window::Impl* w) {
    w->port->configure_seen();
    w->mode->configure_seen();
}

SDL_Window* window_of(Window::Impl* w) {
    return w->device->is_alive() ? w->device->window() : nullptr;
}

void advance_window_modes() {
    // By index: a resize handler may open a window; this runs every frame
    // and copies nothing.
    std::vector<Window::Impl*>& windows = live_windows();
    for (size_t i = 0; i < windows.size(); ++i) {
        Window::Impl* w = windows[i];
        if (!w->device->is_alive()) continue;
        // True where a change between modes has just ended; the fullscreen flag is refreshed on
        // every pass either way.
        bool ended = w->mode->advance();
        // A window manager may have changed the mode by itself.
        w->description.fullscreen = w->mode->full_screen();
        if (ended) raise_resize(w);
    }
}

}  // namespace detail

namespace {

// The index of SDL's driver named software, or -1, which SDL_CreateRenderer takes as the first
// driver that supports the flags.
int software_driver_index() {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string(info.name) == "software")
            return i;
    }
    return -1;
}

// What of the usable area around the window its drawing area may take: the
// frame that the window manager puts around it needs room too.
bool usable_drawing_area(SDL_Window* w, detail::Window_Port& port, SDL_Rect& usable) {
    detail::Frame f = port.frame();
    if (!detail::usable_area(w, detail::with_frame(port.geometry(), f), usable)) return false;
    // The frame is taken off each side, clamped at zero: usable 1920 x 1050 at 0,30 with a frame
    // of 2 left, 2 right, 24 top and 2 bottom gives 1916 x 1024 at 2,54.
    usable = {usable.x + f.left, usable.y + f.top, std::max(0, usable.w - f.left - f.right),
              std::max(0, usable.h - f.top - f.bottom)};
    return true;
}

}  // namespace

Window::Window(const Window_Description& d) {
    if (!Display_Setup::is_active())
        throw Exception("Unable to create window: the display is not set up");
    // No high-DPI drawing area: the window and its picture keep one size in pixels.
    Uint32 flags = 0;
    if (!d.visible) flags |= SDL_WINDOW_HIDDEN;
    if (d.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (!d.decorations) flags |= SDL_WINDOW_BORDERLESS;
    SDL_Window* w =
        SDL_CreateWindow(d.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, d.size.width), std::max(1, d.size.height), flags);
    if (!w) throw Exception("Unable to create window: " + std::string(SDL_GetError()));
    SDL_Renderer* r = nullptr;
    bool software = d.renderer == Renderer_Kind::software;
    if (!software) {
        r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!r) {
            // A failed accelerated renderer is logged, and the software one is tried below
            // instead.
            log_event("SYSTEM", "No accelerated renderer (%1); drawing in software",
                      SDL_GetError());
            software = true;
        }
    }
    if (!r)
        r = SDL_CreateRenderer(w, software_driver_index(),
                               SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!r) {
        // Copied before SDL_DestroyWindow, which could replace SDL's error text.
        std::string why = SDL_GetError();
        SDL_DestroyWindow(w);
        throw Exception("Unable to create window: " + why);
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(r, &info);
    // Decided by what the renderer turned out to be, not by what was asked: an accelerated request
    // may have been given the software driver.
    software = std::string(info.name) == "software";
    if (d.visible) detail::window_shown();
    impl_ = std::make_shared<Impl>();
    impl_->device = std::make_shared<detail::Render_Device>(w, r, software);
    impl_->description = d;
    impl_->id = SDL_GetWindowID(w);
    const auto& make_port = detail::window_port_maker();
    impl_->port = make_port ? make_port(w) : detail::make_window_port(w);
    impl_->mode = std::make_unique<detail::Window_Mode>(w, *impl_->port);
    // Registered last, so that nothing looking through the list finds a window without its port
    // and mode.
    detail::live_windows().push_back(impl_.get());
    // Made windowed; full screen is a change like any other.
    if (d.fullscreen) impl_->mode->apply(d);
}

void Window::apply(const Window_Description& d) {
    if (!impl_ || !impl_->device->is_alive()) return;
    SDL_Window* w = impl_->device->window();
    impl_->device->flush();
    SDL_SetWindowTitle(w, d.title.c_str());
    impl_->mode->apply(d);
    if (d.visible) detail::window_shown();
    // The renderer kind is kept from before, since apply never makes another renderer, so the
    // description keeps naming the one in use.
    Renderer_Kind kind = impl_->description.renderer;
    impl_->description = d;
    impl_->description.renderer = kind;
}

const Window_Description& Window::get_description() const {
    static const Window_Description none;
    return impl_ ? impl_->description : none;
}

Size Window::get_size() const {
    // Of the window itself, as the window system holds it: while a texture
    // is the renderer's target, the renderer's output size is the texture's.
    if (!impl_ || !impl_->device->is_alive()) return {};
    SDL_Rect r = impl_->port->geometry();
    return {r.w, r.h};
}

void Window::set_size(int width, int height, bool keep_on_display) {
    if (!impl_ || !impl_->device->is_alive()) return;
    // The description keeps the size as asked; the mode gets it raised to at least 1 x 1.
    impl_->description.size = {width, height};
    impl_->mode->set_size({std::max(1, width), std::max(1, height)}, keep_on_display);
}

Size Window::usable_display_size() const {
    SDL_Rect usable{0, 0, 0, 0};
    if (!impl_ || !impl_->device->is_alive() ||
        !usable_drawing_area(impl_->device->window(), *impl_->port, usable))
        return {};
    return {usable.w, usable.h};
}

bool Window::is_changing_mode() const { return impl_ && impl_->mode->changing(); }

bool Window::is_visible() const {
    return impl_ && impl_->device->is_alive() && impl_->description.visible;
}

// Read from the description, which advance_window_modes refreshes each frame from the mode, so a
// change the window manager made shows here too.
bool Window::is_fullscreen() const { return impl_ && impl_->description.fullscreen; }

void Window::show() {
    if (!impl_ || !impl_->device->is_alive()) return;
    impl_->description.visible = true;
    impl_->mode->show();
}

void Window::hide() {
    if (!impl_ || !impl_->device->is_alive()) return;
    impl_->description.visible = false;
    impl_->mode->hide();
}

void Window::set_title(const std::string& title) {
    if (!impl_ || !impl_->device->is_alive()) return;
    impl_->description.title = title;
    SDL_SetWindowTitle(impl_->device->window(), title.c_str());
}

// SDL's cursor setting is global: these act whatever window they are called on, a null one
// included.
void Window::show_cursor() { SDL_ShowCursor(SDL_ENABLE); }
void Window::hide_cursor() { SDL_ShowCursor(SDL_DISABLE); }

void Window::flip(int interval) {
    if (!impl_ || !impl_->device->is_alive()) return;
    detail::Render_Device& d = *impl_->device;
    d.flush();
    // Any positive interval turns vsync on. SDL is asked only when the setting changes, and the
    // cached value is updated even where the renderer could not follow it.
    int vsync = interval > 0 ? 1 : 0;
    if (d.vsync != vsync) {
        SDL_RenderSetVSync(d.renderer(), vsync);  // the software renderer cannot; it just presents
        d.vsync = vsync;
    }
    // Present shows the window's picture: the window must be the target.
    d.activate(nullptr);
    SDL_SetRenderTarget(d.renderer(), nullptr);
    SDL_RenderPresent(d.renderer());
}

Signal<void()>& Window::sig_window_close() {
    static Signal<void()> none;
    return impl_ ? impl_->close : none;
}

Signal<void(int, int)>& Window::sig_resize() {
    static Signal<void(int, int)> none;
    return impl_ ? impl_->resize : none;
}

Input_Context& Window::get_ic() {
    static Input_Context none;
    return impl_ ? impl_->ic : none;
}

std::string Window::get_renderer_name() const {
    if (!impl_ || !impl_->device->is_alive()) return "";
    SDL_RendererInfo info;
    SDL_GetRendererInfo(impl_->device->renderer(), &info);
    return info.name;
}

std::shared_ptr<detail::Render_Device> Window::device() const {
    return impl_ ? impl_->device : nullptr;
}

}  // namespace sdk
