// Setting up the display, in a child process each, since a process has one
// display at a time: a display server named but not there is "no display",
// and leaves the next setup of the same process to choose its driver from
// the environment afresh.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "sdk/core/exception.h"
#include "sdk/display.h"

namespace {

TEST(Display_Setup, AServerThatIsNotThereLeavesTheNextSetupToTheEnvironment) {
    if (sdk::Display_Setup::is_active()) GTEST_SKIP() << "this process has a display already";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("DISPLAY", ":9973", 1);
        try {
            sdk::Display_Setup nowhere;
            ::_exit(2);
        } catch (const sdk::Exception& e) {
            if (e.get_message() != sdk::no_display_message) ::_exit(3);
        }
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        try {
            sdk::Display_Setup offscreen;
            const char* driver = SDL_GetCurrentVideoDriver();
            ::_exit(driver && std::strcmp(driver, "offscreen") == 0 ? 0 : 4);
        } catch (const sdk::Exception&) {
            ::_exit(5);
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: set up without a display; 3: another message; "
                                         "4, 5: the next setup did not get its own driver";
}

}  // namespace
