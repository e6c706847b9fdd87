#include "app/game_entry.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "app/application.h"
#include "sdk/core/exception.h"
#include "sdk/core/log.h"
#include "sdk/core/string_help.h"
#include "sdk/display.h"
#include "sdk/message_box.h"
#include "sdk/session_end.h"
#include "sdk/standard_streams.h"

namespace {

// The one line an escaping exception is told in, whatever text of a
// document it quotes.
std::string failure_line(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const sdk::Exception& e) {
        return sdk::escape_control("Exception caught: " + e.get_message_and_stack_trace());
    } catch (const std::exception& e) {
        // The standard library's failures end the program the same way.
        return sdk::escape_control(std::string("Exception caught: ") + e.what());
    }
}

// The game, in the display set up; its exit code. Caught here, before the
// Application goes, a failure is said before anything of the teardown can
// lose the display.
int run_in_display(const std::vector<std::string>& args,
                   std::function<void(Application&)> frame_hook, std::string& failure) {
    Application app;
    app.frame_hook = std::move(frame_hook);
    int code = -1;
    try {
        code = app.start(args);
    } catch (...) {
        failure = failure_line(std::current_exception());
    }
    if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
    // The game has ended and saved, or failed (-1) and said so: the rest is
    // the way out.
    sdk::keep_watching_until_exit(code);
    return code;
}

}  // namespace

int run_game(const std::vector<std::string>& args, std::function<void(Application&)> frame_hook) {
    sdk::open_missing_standard_streams();
    std::string failure;
    int code = -1;
    try {
        sdk::Display_Setup display;
        sdk::log_event("SYSTEM", "Display setup succeeded");
        // From here a signal or a lost display is the game's to handle,
        // whatever ends it.
        sdk::keep_watching_until_exit();
        code = run_in_display(args, std::move(frame_hook), failure);
    } catch (...) {
        // The display could not be set up.
        failure = failure_line(std::current_exception());
        std::fprintf(stderr, "%s\n", failure.c_str());
    }
    // Only where a display was reached: without one there is nothing to
    // show it on.
    if (!failure.empty()) sdk::show_error_box("Mirel", failure);
    // A signal that came while the game shut down after the player's quit,
    // or while its error was shown, is told now.
    if (std::string why = sdk::take_session_end_reason(); !why.empty())
        std::fprintf(stderr, "%s\n", why.c_str());
    return code;
}
