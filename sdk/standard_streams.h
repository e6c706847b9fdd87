// The standard streams a process may be started without (a shell's `2>&-`,
// a launcher that closes what it does not pass on). A descriptor left free
// there is the next one a file is opened on: the game's settings file, say,
// would take descriptor 2, and the log and the error lines would be written
// into it. So each closed one is opened on /dev/null before the game opens
// anything of its own.
#pragma once

namespace sdk {

void open_missing_standard_streams();

}  // namespace sdk
