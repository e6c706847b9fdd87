// A message box for the one error that ends the program, shown only where
// the game reached a display a player looks at: never with the offscreen or
// dummy drivers (tests, CI), nor where no display could be reached, so no
// script ever waits on it and nothing is asked of a display that is not
// there. The box lives in a process of its own that the game waits for; a
// signal that asks the game to end (sdk/session_end.h) closes it.
#pragma once

#include <string>

namespace sdk {

// Shows `text` in a box titled `title` until the player closes it or a
// signal asks the game to end; answers whether it was shown.
bool show_error_box(const std::string& title, const std::string& text);

}  // namespace sdk
