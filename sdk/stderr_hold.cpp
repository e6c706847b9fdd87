/*
 * Redirects descriptor 2 into a memory file: the constructor sets the real stderr aside and points
 * 2 at the file, take() puts it back and reads the file from offset 0, and release(), also run by
 * the destructor, writes that text on. After take() both descriptors are -1, so later calls do
 * nothing.
 */
#include "sdk/stderr_hold.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace sdk {

Stderr_Hold::Stderr_Hold() {
    std::fflush(stderr);
    held_ = ::memfd_create("mirel-stderr", MFD_CLOEXEC);
    if (held_ < 0) return;
    // At 3 or above, so the saved copy never takes a standard descriptor's place.
    original_ = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (original_ < 0 || ::dup2(held_, 2) < 0) {
        if (original_ >= 0) ::close(original_);
        ::close(held_);
        held_ = original_ = -1;
    }
}

Stderr_Hold::~Stderr_Hold() { release(); }

std::string Stderr_Hold::take() {
    if (held_ < 0) return {};
    std::fflush(stderr);
    ::dup2(original_, 2);
    ::close(original_);
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(held_, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
        at += n;
    }
    ::close(held_);
    held_ = original_ = -1;
    return text;
}

void Stderr_Hold::release() {
    const std::string text = take();
    for (size_t written = 0; written < text.size();) {
        const ssize_t n = ::write(2, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        written += static_cast<size_t>(n);
    }
}

}  // namespace sdk
