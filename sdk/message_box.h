// A message box for the one error that ends the program, shown only where
// the game showed its window on a display server a player looks at (X11's
// or Wayland's), and on that same server: never with the offscreen, dummy,
// evdev or kmsdrm drivers (tests, CI, the console), whatever DISPLAY names,
// nor where no display could be reached, so no script ever waits on it and
// nothing is asked of a display that is not there. The box lives in a
// process of its own that the game waits for; a signal that asks the game
// to end (sdk/session_end.h) closes it, whatever dispositions and mask the
// game was started with, and a box not gone within two seconds is killed.
#pragma once

#include <cstddef>
#include <string>

namespace sdk {

// `text` broken into lines of at most `columns` characters between words
// (a word longer than a line is cut), its own line breaks kept: the box's
// copy of a long line, which would otherwise run off a small screen.
std::string wrapped_for_box(const std::string& text, size_t columns = 72);

// Shows `text` in a box titled `title` until the player closes it or a
// signal asks the game to end; answers whether it was shown.
bool show_error_box(const std::string& title, const std::string& text);

}  // namespace sdk
