// Holding stderr back: whatever is written meanwhile, more than a pipe would
// take (64 KiB) without a reader, is kept whole, and either handed to the
// caller or written on stderr unchanged once it is put back. Descriptor 2 is
// pointed at a file of the test's own for the time, and put back after.
#include "sdk/stderr_hold.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/common/scratch_dir.h"

namespace {

// A text of `size` bytes that shows where a byte was lost or moved.
std::string numbered_text(size_t size) {
    std::string text;
    for (int i = 0; text.size() < size; ++i) text += std::to_string(i) + "\n";
    text.resize(size);
    return text;
}

void write_all(int fd, const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        ASSERT_GT(n, 0);
        at += static_cast<size_t>(n);
    }
}

std::string whole_file(const char* name) {
    std::string text;
    const int fd = ::open(name, O_RDONLY);
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return text;
}

TEST(Stderr_Hold, KeepsWhatIsWrittenWholeForTheCallerOrForStderr) {
    Scratch_Dir dir;
    const std::string before = "written before\n", held = numbered_text(1 << 20);
    struct Case {
        const char* end;
        bool taken;
    };
    for (const Case c : {Case{"taken", true}, Case{"released", false}}) {
        const int stderr_file = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int saved = ::dup(2);
        ::dup2(stderr_file, 2);
        ::close(stderr_file);
        write_all(2, before);
        std::string taken;
        {
            sdk::Stderr_Hold hold;
            write_all(2, held);
            if (c.taken) taken = hold.take();
        }
        write_all(2, "after\n");
        ::dup2(saved, 2);
        ::close(saved);
        const std::string on_stderr = whole_file("stderr.txt");
        EXPECT_EQ(on_stderr.size(), before.size() + (c.taken ? 0 : held.size()) + 6) << c.end;
        EXPECT_TRUE(on_stderr == before + (c.taken ? "" : held) + "after\n") << c.end;
        EXPECT_TRUE(taken == (c.taken ? held : "")) << c.end << ": " << taken.size() << " bytes";
    }
}

}  // namespace
