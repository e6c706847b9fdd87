// The error box's copy of the failure line, wrapped so that the box fits a
// small screen: broken between words, a word longer than a line cut between
// characters (never inside one of UTF-8's), the line's own breaks kept and
// nothing of its text lost.
#include "sdk/message_box.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Error_Box_Text, WrapsBetweenWordsWithinItsColumns) {
    struct Case {
        const char* text;
        size_t columns;
        const char* wrapped;
    };
    const Case cases[] = {
        {"short line", 20, "short line"},
        {"", 20, ""},
        {"one two three four", 9, "one two\nthree\nfour"},
        {"exactly nine", 12, "exactly nine"},
        {"exactly nine", 11, "exactly\nnine"},
        {"kept\nbreaks here", 20, "kept\nbreaks here"},
        {"a /very/long/path/of/files here", 8, "a\n/very/lo\nng/path/\nof/files\nhere"},
        // Three characters of two bytes each in four columns.
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9 x", 4,
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\n\xc3\xa9 x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sdk::wrapped_for_box(c.text, c.columns), c.wrapped)
            << "\"" << c.text << "\" in " << c.columns;
}

}  // namespace
