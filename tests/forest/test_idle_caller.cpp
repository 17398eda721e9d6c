// A scripted visit of a caller who presses nothing: warned on his screen, then sent back,
// the local screen left tidy for the sysop's shell.
#include <string>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/fixture.h"

namespace {

TEST(IdleCaller, IsWarnedThenSentBackAndTheLocalScreenIsLeftTidy)
{
    fixture::Board b(1);
    EXPECT_EQ(b.visit(""), 0);  // five minutes without a key end it
    std::string out = kit_output();
    std::size_t warned = out.find("Are you still there?  Press a key within 60 seconds, or your visit ends.");
    std::size_t ended = out.find("Maximum time without a key exceeded.");
    ASSERT_NE(warned, std::string::npos);
    ASSERT_NE(ended, std::string::npos);
    EXPECT_LT(warned, ended);
    EXPECT_NE(out.find(")ourney back"), std::string::npos);  // he waited in the path menu
    EXPECT_LT(out.find(")ourney back"), warned);
    const std::string tidy = "\x1b[0m\x1b[25;1H\r\n";
    EXPECT_EQ(out.substr(out.size() - tidy.size()), tidy);
    EXPECT_TRUE(kit_exit_hook_ran());
}

}  // namespace
