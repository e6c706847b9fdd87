// The program's entry: runs the game (app/game_entry.h) and ends with its
// exit code.
//
// With the environment variable MIREL_QUIT_AT_TITLE set, the game ends by
// itself, as if the player quit, once the first screen after the splash (the
// language choice on a first start, else the main menu) has been shown: the
// fresh-clone check (scripts/check-fresh-clone.sh) runs it so.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/game_entry.h"
#include "app/screen_state.h"

int main(int argc, char** argv) {
    std::function<void(Application&)> quit_at_title;
    if (std::getenv("MIREL_QUIT_AT_TITLE"))
        quit_at_title = [shown = false](Application& a) mutable {
            // The hook runs before the frame: a title state seen here is
            // drawn and shown by this frame, so the next one quits.
            if (shown) a.quit = true;
            shown = app_state == state_language || app_state == state_main_menu;
        };
    return run_game(std::vector<std::string>(argv, argv + argc), std::move(quit_at_title));
}
