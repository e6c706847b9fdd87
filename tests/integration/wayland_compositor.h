// A Wayland desktop for one test: weston, shown in a window on a test's X
// server (its X11 back end: the X server gives it a seat with a keyboard and
// a pointer, which SDL needs; its headless back end has none). Its socket is
// made in a runtime folder of the test's own, so compositors of tests run
// side by side never meet.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "x_server.h"

namespace integration_test {

class Wayland_Compositor {
public:
    static constexpr const char* socket_name = "mirel-test";

    Wayland_Compositor(const X_Server& x, const std::filesystem::path& dir)
        : runtime_dir_(dir / "runtime"), error_file_(dir / "weston.txt") {
        if (!on_path("weston")) {
            why_not_ = "weston is not installed (scripts/install-deps.sh installs it)";
            return;
        }
        std::filesystem::create_directories(runtime_dir_);
        ::chmod(runtime_dir_.c_str(), 0700);
        weston_ = Background_Program(
            "weston",
            {"--backend=x11-backend.so", "--no-config", "--idle-time=0", "--width=1024",
             "--height=768", std::string("--socket=") + socket_name},
            environment_with({{"DISPLAY", x.name()},
                              {"XDG_RUNTIME_DIR", runtime_dir_.string()},
                              {"WAYLAND_DISPLAY", ""}}),
            dir.string(), error_file_.string());
        const std::filesystem::path socket = runtime_dir_ / socket_name;
        if (!wait_until([&] { return std::filesystem::exists(socket) || !weston_.running(); },
                        std::chrono::seconds(30)) ||
            !weston_.running())
            why_not_ = "weston did not start: " + file_text(error_file_);
    }

    bool started() const { return why_not_.empty(); }
    const std::string& why_not() const { return why_not_; }
    // What a client sets to draw there.
    std::string runtime_dir() const { return runtime_dir_.string(); }
    // Asked to end, as at a log-out, and waited for.
    void end() { weston_.end(std::chrono::seconds(10)); }

private:
    std::filesystem::path runtime_dir_, error_file_;
    Background_Program weston_;
    std::string why_not_;
};

}  // namespace integration_test
