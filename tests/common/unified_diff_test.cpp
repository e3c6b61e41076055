// Unified diffs as patch reads them: hunks, context and their counts.
#include "common/unified_diff.h"

#include <string>

#include "gtest/gtest.h"
#include "tests/support/test_text.h"

namespace vetrasc {
namespace {

// "1\n2\n...\nN\n"
std::string Numbered(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += std::to_string(i) + "\n";
  return text;
}

// The line feeds on both sides keep "1" from matching inside "10". They also require that `line`
// is present and is not the first line. In Numbered(10), "5" is found at 7 and replaced at 8.
std::string Replaced(std::string text, const std::string& line, const std::string& by) {
  const size_t at = text.find("\n" + line + "\n");
  return text.replace(at + 1, line.size(), by);
}

TEST(UnifiedDiffTest, SameTextsNoDiff) {
  EXPECT_EQ(UnifiedDiff("s.txt", "a\n", "a\n"), "");
}

TEST(UnifiedDiffTest, OneLineWithItsContext) {
  EXPECT_EQ(UnifiedDiff("s.txt", Numbered(10), Replaced(Numbered(10), "5", "5;")),
            Lines({"--- s.txt", "+++ s.txt", "@@ -2,7 +2,7 @@", " 2", " 3", " 4", "-5", "+5;", " 6",
                   " 7", " 8"}));
}

// Changes more than six lines apart are hunks of their own; nearer ones share one.
TEST(UnifiedDiffTest, HunksApartAndTogether) {
  std::string text = Replaced(Replaced(Numbered(20), "2", "2;"), "17", "17;");
  EXPECT_EQ(UnifiedDiff("s.txt", Numbered(20), text),
            Lines({"--- s.txt", "+++ s.txt", "@@ -1,5 +1,5 @@", " 1", "-2", "+2;", " 3", " 4", " 5",
                   "@@ -14,7 +14,7 @@", " 14", " 15", " 16", "-17", "+17;", " 18", " 19", " 20"}));
  // Neighbouring changes list both removals before both additions.
  text = Replaced(Replaced(Numbered(10), "3", "3;"), "4", "4;");
  EXPECT_EQ(UnifiedDiff("s.txt", Numbered(10), text),
            Lines({"--- s.txt", "+++ s.txt", "@@ -1,7 +1,7 @@", " 1", " 2", "-3", "-4", "+3;",
                   "+4;", " 5", " 6", " 7"}));
}

TEST(UnifiedDiffTest, LastLineWithoutLineFeed) {
  // The marker follows each side's last line, since neither text ends in a line feed.
  EXPECT_EQ(UnifiedDiff("s.txt", "a\nb", "a\nb;"),
            Lines({"--- s.txt", "+++ s.txt", "@@ -1,2 +1,2 @@", " a", "-b",
                   "\\ No newline at end of file", "+b;", "\\ No newline at end of file"}));
}

TEST(UnifiedDiffTest, LinesAddedAndRemoved) {
  // The counts differ by side: a, b, c are three old lines, and a, x, y, c four new ones.
  EXPECT_EQ(UnifiedDiff("s.txt", "a\nb\nc\n", "a\nx\ny\nc\n"),
            Lines({"--- s.txt", "+++ s.txt", "@@ -1,3 +1,4 @@", " a", "-b", "+x", "+y", " c"}));
  // An empty new text has no first line, so its range is 0,0.
  EXPECT_EQ(UnifiedDiff("s.txt", "a\nb\n", ""),
            Lines({"--- s.txt", "+++ s.txt", "@@ -1,2 +0,0 @@", "-a", "-b"}));
}

}  // namespace
}  // namespace vetrasc
