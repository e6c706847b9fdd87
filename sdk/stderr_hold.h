// Holding back what is written on stderr (file descriptor 2) while a library
// call runs that may talk there by itself: libxcb writes an X server's
// reason for refusing a connection straight to descriptor 2, which the game
// would rather say in its own one line. What is written goes to an
// anonymous file in memory, not a pipe, so a writer never blocks on it
// however much it writes and nothing has to read it meanwhile. Main thread,
// at start-up: descriptor 2 is the whole process's, and another thread
// writing there meanwhile is held back with the rest.
#pragma once

#include <string>

namespace sdk {

class Stderr_Hold {
public:
    // Where no file can be made, nothing is held back.
    Stderr_Hold();
    // Puts stderr back, and writes on it what was held back and not taken.
    ~Stderr_Hold();
    Stderr_Hold(const Stderr_Hold&) = delete;
    Stderr_Hold& operator=(const Stderr_Hold&) = delete;

    // Puts stderr back and answers what was written meanwhile, which is then
    // the caller's to say or drop.
    std::string take();
    // Puts stderr back and writes there, unchanged, what was held back.
    void release();

private:
    int held_ = -1;      // the file what is written goes to
    int original_ = -1;  // the stderr it stands in for
};

}  // namespace sdk
