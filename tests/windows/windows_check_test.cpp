// vetrasc-check.exe against the Linux vetrasc-check, on the same scripts and
// arguments: the same findings at the same lines and columns, whatever the
// line ends, a Ctrl-Z byte or the names. Its lines end with CR LF on Windows;
// its JSON is data and comes out byte for byte as on Linux.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/case_name.h"
#include "tests/support/golden_files.h"
#include "tests/support/test_text.h"
#include "tests/windows/side_by_side.h"

namespace vetrasc {
namespace {

// Compiles, with something to warn about under -Wall (a parameter never read).
const char kWarnedScript[] =
    "UserParams Speed, Unused;\n"
    "Input UV;\n"
    "Output TexCoord2;\n"
    "BeginScript\n"
    "Mat30 = Time * Speed;\n"
    "EndScript\n";

// An error on a line after a Ctrl-Z byte.
const char kCtrlZScript[] =
    "UserParams a; # \x1A\n"
    "Input UV;\n"
    "Output TexCoord2;\n"
    "BeginScript\n"
    "Mat00 = b;\n"
    "EndScript\n";

class CheckSameAsLinuxTest : public testing::TestWithParam<CompanionCase> {};

TEST_P(CheckSameAsLinuxTest, FindingsAndStatus) {
  ExpectSameAsLinux("VETRASC_LINUX_CHECK", "VETRASC_WINDOWS_CHECK", GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckSameAsLinuxTest,
    testing::ValuesIn(std::vector<CompanionCase>{
        {"Clean", Before::Files{{"a.txt", kSpeedScript}}, {"a.txt"}, "", false},
        {"WarningsWithCrLf",
         Before::Files{{"a.txt", WithCrLf(kWarnedScript)}},
         {"-Wall", "a.txt"},
         "",
         false},
        {"MsvcFormat", Before::Files{{"z.txt", kCtrlZScript}}, {"--format=msvc", "z.txt"}, "", false},
        {"JsonWithCtrlZ", Before::Files{{"z.txt", kCtrlZScript}}, {"--format=json", "z.txt"}, "",
         true},
        {"StandardInputWithCtrlZAndCrLf",
         {},
         {"--format=json", "-Wall", "-"},
         WithCrLf(kCtrlZScript),
         true},
        {"NamesOutsideAscii",
         Before::Files{{"Müll.txt", kWarnedScript}, {"天空.txt", kCtrlZScript}},
         {"-Wall", "Müll.txt", "天空.txt"},
         "",
         false},
        {"Missing", {}, {"missing.txt"}, "", false},
        {"UsageError", {}, {"--format=xml", "a.txt"}, "", false},
    }),
    CaseName());

// Windows shells leave wildcards to the program: the checker expands them as
// a Unix shell would, into the names of the files they match, in order.
TEST(CheckWindowsTest, WildcardNamesTheFilesItMatches) {
  const Before before(Before::Files{{"maps/a.txt", kWarnedScript}, {"maps/b.txt", kSpeedScript},
                                    {"maps/c.kvb", ""}},
                      {"maps"});
  const Outcome matched = RunWindows("VETRASC_WINDOWS_CHECK", before, {"-Wall", "maps\\*.txt"});
  const Outcome named =
      RunWindows("VETRASC_WINDOWS_CHECK", before, {"-Wall", "maps\\a.txt", "maps\\b.txt"});
  EXPECT_EQ(matched.status, 0);
  EXPECT_EQ(matched.out, named.out);
  EXPECT_NE(matched.out.find("maps\\a.txt:1:"), std::string::npos) << matched.out;
}

}  // namespace
}  // namespace vetrasc
