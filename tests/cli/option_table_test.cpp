// Splitting argument words into options, and the queries on them.
#include "cli/option_table.h"

#include <ostream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/case_name.h"

namespace vetrasc::cli {
namespace {

using Words = std::vector<std::string>;

// The pointers lead into `words`, and the tests pass temporary lists that are gone when the call's
// statement ends. Queries made afterwards therefore work only if the table keeps its own copy of
// the text.
bool BuildFrom(OptionTable& table, const Words& words) {
  std::vector<const char*> pointers;
  for (const std::string& word : words) pointers.push_back(word.c_str());
  return table.Build(static_cast<uint32_t>(pointers.size()), pointers.data(), '/');
}

// Every option in command-line order as name(values), each with the values
// the queries give for its name, so a repeated option shows the first one's.
std::string Describe(const OptionTable& table) {
  std::string text;
  for (uint32_t i = 0; i < table.Count(); ++i) {
    const char* name = table.OptionName(i);
    if (i > 0) text += ' ';
    text.append(name).append("(");
    // Values are asked for by name and not by position. After /file a /file b both entries answer
    // with the first one's value, giving "file(a) file(a)".
    for (uint32_t v = 0; v < table.ValueCount(name); ++v) {
      if (v > 0) text += ',';
      text += table.Value(name, v);
    }
    text += ')';
  }
  return text;
}

// `a` is taken by value, so the caller's list stays as it was and the extended copy is returned.
Words Concat(Words a, const Words& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string Numbered(const char* stem, int i) {
  return std::string(stem).append(std::to_string(i));
}

// v0 ... v(count-1).
Words Values(int count) {
  Words words;
  for (int i = 0; i < count; ++i) words.push_back(Numbered("v", i));
  return words;
}

// /o0 v0 /o1 v1 ...
Words OptionsWithValues(int count) {
  // The prefix belongs to the typed word and not to the name: "/o0" here shows up as "o0" in
  // DescribeOptionsWithValues.
  Words words;
  for (int i = 0; i < count; ++i) words = Concat(words, {Numbered("/o", i), Numbered("v", i)});
  return words;
}

// o0(v0) o1(v1) ...
std::string DescribeOptionsWithValues(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ' ';
    text.append(Numbered("o", i)).append(Numbered("(v", i)).append(")");
  }
  return text;
}

// file(v0,...,v(count-1)).
std::string DescribeFileValues(int count) {
  std::string text = "file(";
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ',';
    text += Numbered("v", i);
  }
  return text + ")";
}

// `described` is checked for a failed build too, where it holds what was recorded before the limit
// stopped the parse.
struct BuildCase {
  std::string name;
  Words words;
  bool ok;
  std::string described;
};

// Names the case in test output.
void PrintTo(const BuildCase& c, std::ostream* os) {
  *os << c.name;
}

class OptionTableBuildTest : public testing::TestWithParam<BuildCase> {};

// Describe runs whatever Build returned, which pins down the table's state after a failure as
// well.
TEST_P(OptionTableBuildTest, RecordsOptionsAndValues) {
  OptionTable table;
  EXPECT_EQ(BuildFrom(table, GetParam().words), GetParam().ok);
  EXPECT_EQ(Describe(table), GetParam().described);
}

// A word that starts with the prefix opens an option, and the words after it are its values until
// the next such word. That makes /tmp/x.txt an option of its own and leaves "file" without values.
// Words before the first option belong to none and do not show. In the whitespace case two
// arguments split into seven words: /file, a.txt, b.txt, c, /out, y and z.
INSTANTIATE_TEST_SUITE_P(
    Words, OptionTableBuildTest,
    testing::ValuesIn(std::vector<BuildCase>{
        {"None", {}, true, ""},
        {"Values", {"/file", "a.txt", "b.txt"}, true, "file(a.txt,b.txt)"},
        {"LooseWordBeforeFirstOption", {"x", "/out", "y"}, true, "out(y)"},
        {"RepeatedOptionAnswersWithFirst", {"/file", "a", "/file", "b"}, true, "file(a) file(a)"},
        {"NameKeepsCaseAsTyped", {"/FILE", "a"}, true, "FILE(a)"},
        {"PathIsAnOption", {"/file", "/tmp/x.txt"}, true, "file() tmp/x.txt()"},
        {"LonePrefixIsEmptyName", {"/file", "a", "/"}, true, "file(a) ()"},
        {"PrefixInsideWordIsText", {"/file", "a/b"}, true, "file(a/b)"},
        {"WhitespaceInsideArgumentSplits",
         {"/file\ta.txt\rb.txt\nc", "\v/out\fy  z"},
         true,
         "file(a.txt,b.txt,c) out(y,z)"},
        {"EmptyAndBlankArgumentsAddNoWord", {"/file", "", " \t ", "a"}, true, "file(a)"},
        // 0xA0 is a space in some 8-bit character sets, but no whitespace here.
        {"HighByteIsNoWhitespace", {"/file", "a\xA0z"}, true, "file(a\xA0z)"},
    }),
    CaseName());

// Reaching a limit stops the parse: what came before stays, the rest is ignored.
INSTANTIATE_TEST_SUITE_P(
    Limits, OptionTableBuildTest,
    testing::ValuesIn(std::vector<BuildCase>{
        {"SixtyFourOptions", OptionsWithValues(64), true, DescribeOptionsWithValues(64)},
        {"SixtyFifthOption", OptionsWithValues(65), false, DescribeOptionsWithValues(64)},
        {"OneHundredTwentyEightValues", Concat({"/file"}, Values(128)), true,
         DescribeFileValues(128)},
        {"OneHundredTwentyNinthValue", Concat(Concat({"/file"}, Values(129)), {"/out", "x"}), false,
         DescribeFileValues(128)},
        {"OneHundredTwentyEightLooseWords", Concat(Values(128), {"/file", "a"}), true, "file(a)"},
        {"OneHundredTwentyNinthLooseWord", Concat(Values(129), {"/file", "a"}), false, ""},
    }),
    CaseName());

// Lookups ignore the case of A to Z, although the table keeps each name as it was typed.
TEST(OptionTableTest, FindFoldsAsciiLettersOnly) {
  OptionTable table;
  ASSERT_TRUE(BuildFrom(table, {"/FiLe", "a.txt", "/\xC4", "/out"}));
  EXPECT_EQ(table.Find("file"), table.Find("FILE"));
  EXPECT_TRUE(table.Has("fIlE"));
  EXPECT_STREQ(table.Value("file", 0), "a.txt");
  // Latin-1 capital and small A with diaeresis are different names.
  EXPECT_TRUE(table.Has("\xC4"));
  // 0xE4 is 0xC4 plus 0x20, the same distance as between "A" and "a", so folding that did not
  // check for the ASCII range would wrongly match them.
  EXPECT_FALSE(table.Has("\xE4"));
  // A name matches whole, never as a prefix either way.
  EXPECT_FALSE(table.Has("fil"));
  EXPECT_FALSE(table.Has("files"));
  // An empty name is found only if a lone prefix was given, and this command line has none.
  EXPECT_FALSE(table.Has(""));
}

// The table holds two options, at 0 and 1, so index 2 is the first one past the end.
TEST(OptionTableTest, QueriesOutOfRangeAnswerNone) {
  OptionTable table;
  ASSERT_TRUE(BuildFrom(table, {"/file", "a", "/out"}));
  EXPECT_EQ(table.OptionName(2), nullptr);
  EXPECT_EQ(table.Value("file", 1), nullptr);
  // An option without values and an option that was not given both answer nullptr here. Has or
  // Find tells them apart.
  EXPECT_EQ(table.Value("out", 0), nullptr);
  EXPECT_EQ(table.Value("help", 0), nullptr);
  EXPECT_EQ(table.ValueCount("help"), 0u);
  EXPECT_EQ(table.Find("help"), nullptr);
}

// `keep` is the number of values that "file" may retain, and `moved` is the count Limit must
// return: the values that went to the loose words, not those that were dropped for lack of room.
struct LimitCase {
  std::string name;
  Words words;
  uint32_t keep;
  uint32_t moved;
  std::string described;
};

// Names the case in test output.
void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << c.name;
}

class OptionTableLimitTest : public testing::TestWithParam<LimitCase> {};

// Build has to succeed first, so the loose words in a case stay within the limit of 128.
TEST_P(OptionTableLimitTest, KeepsFirstValuesOfFirstOption) {
  OptionTable table;
  ASSERT_TRUE(BuildFrom(table, GetParam().words));
  EXPECT_EQ(table.Limit("file", GetParam().keep), GetParam().moved);
  EXPECT_EQ(Describe(table), GetParam().described);
}

// Values cut from the option join the loose words while those have room. With 128 already there,
// both values are dropped and the count is 0. With 127 there is one free place: "a" moves, "b" and
// "c" are dropped, and the count is 1. In FirstOfRepeatedOption the second entry reads file(a)
// because Describe asks by name, so it does not show that option's own "c".
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionTableLimitTest,
    testing::ValuesIn(std::vector<LimitCase>{
        {"MovesTheRest", {"/file", "a.txt", "b.txt"}, 1, 1, "file(a.txt)"},
        {"KeepsNone", {"/file", "a", "b", "c"}, 0, 3, "file()"},
        {"NothingToMove", {"/file", "a"}, 1, 0, "file(a)"},
        {"AbsentOption", {"/out", "a", "b"}, 0, 0, "out(a,b)"},
        {"FirstOfRepeatedOption", {"/File", "a", "b", "/file", "c"}, 1, 1, "File(a) file(a)"},
        {"FullLooseListStillCuts", Concat(Values(128), {"/file", "a", "b"}), 0, 0, "file()"},
        {"LooseListFillsUpMidway", Concat(Values(127), {"/file", "a", "b", "c"}), 0, 1, "file()"},
    }),
    CaseName());

// Every kind of query has to see the empty table: the count, the lookup by name and the lookup by
// index.
TEST(OptionTableTest, ClearEmptiesTheTable) {
  OptionTable table;
  ASSERT_TRUE(BuildFrom(table, {"/file", "a"}));
  table.Clear();
  EXPECT_EQ(table.Count(), 0u);
  EXPECT_FALSE(table.Has("file"));
  EXPECT_EQ(table.OptionName(0), nullptr);
}

// Uses a failed first build, since one that stopped at a limit leaves the loose list full.
TEST(OptionTableTest, BuildAgainStartsFromEmpty) {
  OptionTable table;
  ASSERT_FALSE(BuildFrom(table, Concat(Values(129), {"/out", "x"})));
  // The first build's loose words must not count against the second.
  EXPECT_TRUE(BuildFrom(table, Concat(Values(128), {"/file", "a"})));
  EXPECT_EQ(Describe(table), "file(a)");
}

}  // namespace
}  // namespace vetrasc::cli
