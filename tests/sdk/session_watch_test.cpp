// The watch for the signals that end a session, in a child process each:
// once the game has ended, the game's own watch stays until the process is
// gone, so a signal in the rest of the shutdown is only noted and told once;
// any other watch puts the defaults back when it stops.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "sdk/session_end.h"

namespace {

// Runs `body` in a child process and answers its wait status.
template <class Body>
int in_child(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST(Session_Watch, ASignalAfterTheGameHasEndedChangesNothingWhereTheWatchIsKept) {
    const int status = in_child([] {
        sdk::detail::watch_session_end();
        if (!sdk::take_session_end_reason().empty()) return 2;  // nothing has ended it yet
        sdk::keep_watching_until_exit();
        sdk::detail::stop_watching_session_end();
        std::raise(SIGTERM);
        std::raise(SIGINT);
        const std::string first = sdk::take_session_end_reason();
        const std::string again = sdk::take_session_end_reason();
        if (first.find("(SIGTERM)") == std::string::npos) return 3;
        return again.empty() ? 0 : 4;
    });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Session_Watch, AnyOtherWatchPutsTheDefaultsBackWhenItStops) {
    const int status = in_child([] {
        sdk::detail::watch_session_end();
        sdk::detail::stop_watching_session_end();
        std::raise(SIGTERM);
        return 0;
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

}  // namespace
