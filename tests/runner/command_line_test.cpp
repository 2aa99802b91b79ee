// The game's command line: its options, and a clear message for every mistake.
#include "runner/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLineTest, OptionsAndTheirMistakes) {
  std::string err;
  auto ok = golf::CommandLine::Parse(
      {"--scenario", "a.txt", "--seed", "7", "--clock", "2026-05-01 08:30:00", "--level", "3",
       "--frames", "20", "--quality", "low"},
      err);
  // Stops here on failure, because the lines below dereference the result.
  ASSERT_TRUE(ok) << err;
  // No argument asks for this by name; it has to follow from the others.
  EXPECT_TRUE(ok->headless);
  EXPECT_EQ(*ok->seed, 7u);
  EXPECT_EQ(ok->level, 3);
  EXPECT_EQ(ok->frames, 20);
  EXPECT_EQ(ok->quality, 0);
  struct Bad {
    std::vector<std::string> args;
    const char* expect;
  };
  // Each expected text is only a fragment of the message, so "--clock takes" matches whatever
  // wording follows. Mode 3 is the first value above the range.
  for (const Bad& b :
       {Bad{{"--level", "zero"}, "--level takes a whole number"},
        Bad{{"--mode", "3"}, "--mode takes a whole number from 0 to 2"},
        Bad{{"--clock", "tomorrow"}, "--clock takes"}, Bad{{"--seed"}, "--seed needs a value"},
        Bad{{"--quality", "ultra"}, "--quality takes low, medium or high, not 'ultra'"},
        Bad{{"stray"}, "unexpected argument 'stray'"}}) {
    // Cleared so the previous case's message cannot pass for this one's.
    err.clear();
    EXPECT_FALSE(golf::CommandLine::Parse(b.args, err));
    EXPECT_NE(err.find(b.expect), std::string::npos) << err;
  }
}

}  // namespace
