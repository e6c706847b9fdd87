// The game as the executable runs it, from the display's setup to the exit
// code: the Application in a display, its failure told in one line on
// stderr ("Exception caught: ...", and in a message box where the game
// reached a display) with exit code -1, and the line of a signal that came
// in the shutdown after the player's quit. The tests run it as main does.
#pragma once

#include <functional>
#include <string>
#include <vector>

class Application;

// `frame_hook`, when given, runs before every frame of the game.
int run_game(const std::vector<std::string>& args,
             std::function<void(Application&)> frame_hook = {});
