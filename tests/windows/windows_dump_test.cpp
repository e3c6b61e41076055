// vetrasc-dump.exe against the Linux vetrasc-dump, on the same compiled files
// and arguments. Text for people (the listing, the checks, the messages on
// standard error) ends its lines with CR LF on Windows; JSON is data for other
// programs and comes out byte for byte as on Linux. Standard input is read as
// bytes on both.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/case_name.h"
#include "tests/support/golden_files.h"
#include "tests/support/test_text.h"
#include "tests/windows/side_by_side.h"
#include "vetrasc/compiler.h"

namespace vetrasc {
namespace {

constexpr char kLinuxDump[] = "VETRASC_LINUX_DUMP";
constexpr char kWindowsDump[] = "VETRASC_WINDOWS_DUMP";

const std::string kCompiledSpeed(kSpeedScriptFile.begin(), kSpeedScriptFile.end());

// Mat22 is register 26, 0x1A: Ctrl-Z, which text mode on Windows takes for
// the end of the input.
const char kCtrlZScript[] =
    "UserParams Speed;\n"
    "Input UV;\n"
    "Output TexCoord2;\n"
    "BeginScript\n"
    "Mat22 = Time * Speed;\n"
    "EndScript\n";

std::string Compiled(const char* script) {
  const CompileResult result = Compile(script);
  EXPECT_TRUE(result.succeeded);
  return std::string(result.bytes.begin(), result.bytes.end());
}

class DumpSameAsLinuxTest : public testing::TestWithParam<CompanionCase> {};

TEST_P(DumpSameAsLinuxTest, OutputErrorsAndStatus) {
  ExpectSameAsLinux(kLinuxDump, kWindowsDump, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DumpSameAsLinuxTest,
    testing::ValuesIn(std::vector<CompanionCase>{
        {"Listing", Before::Files{{"speed.kvb", kCompiledSpeed}}, {"speed.kvb"}, "", false},
        {"ListingWithCrLfSource",
         Before::Files{{"speed.kvb", kCompiledSpeed}, {"speed.txt", WithCrLf(kSpeedScript)}},
         {"--source=speed.txt", "speed.kvb"},
         "",
         false},
        {"Json", Before::Files{{"speed.kvb", kCompiledSpeed}}, {"--json", "speed.kvb"}, "", true},
        {"JsonOfStandardInputWithCtrlZ", {}, {"--json", "-"}, Compiled(kCtrlZScript), true},
        {"VerifyStandardInputWithCrLf", {}, {"--verify", "-"}, "\x01\x00\r\n\x1A\r\n", false},
        {"NameOutsideAscii", Before::Files{{"天空.kvb", kCompiledSpeed}}, {"天空.kvb"}, "", false},
        {"Missing", {}, {"--json", "Müll.kvb"}, "", true},
        {"Help", {}, {"--help"}, "", false},
        {"UsageError", {}, {"--bogus"}, "", false},
    }),
    CaseName());

}  // namespace
}  // namespace vetrasc
