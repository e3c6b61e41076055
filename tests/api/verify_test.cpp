// vetrasc::Verify, both forms: it passes on the verifier's first broken rule
// and its offset as they are, and stands up to missing bytes. Compiled as
// C++17, as a consumer of the public headers may be.
#include "vetrasc/verify.h"

#include <cstdint>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/case_name.h"
#include "tests/support/golden_files.h"

static_assert(__cplusplus < 202002L, "the public headers are tested as C++17");

namespace vetrasc {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Changed(size_t index, uint8_t value) {
  Bytes bytes = kSpeedScriptFile;
  bytes[index] = value;
  return bytes;
}

struct VerifyCase {
  const char* name;
  Bytes bytes;
  bool ok;
  std::string reason;
  size_t offset;
};

class VerifyTest : public testing::TestWithParam<VerifyCase> {};

TEST_P(VerifyTest, GivesTheFirstBrokenRule) {
  const VerifyCase& row = GetParam();
  for (const VerifyResult& result :
       {Verify(row.bytes), Verify(row.bytes.data(), row.bytes.size())}) {
    EXPECT_EQ(result.ok, row.ok);
    EXPECT_EQ(result.reason, row.reason);
    EXPECT_EQ(result.offset, row.offset);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, VerifyTest,
    testing::Values(VerifyCase{"WellFormed", kSpeedScriptFile, true, "", 0},
                    VerifyCase{"Empty", {}, false, "file ends inside the version", 0},
                    VerifyCase{"Truncated",
                               Bytes(kSpeedScriptFile.begin(), kSpeedScriptFile.end() - 2), false,
                               "code size 24, but 22 bytes follow", 33},
                    VerifyCase{"UnknownOpcode", Changed(37, 10), false,
                               "instruction 0 (10, 38, 32, 1): unknown opcode", 37}),
    CaseName());

TEST(VerifyTest, NoBytes) {
  const VerifyResult result = Verify(nullptr, 3);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.reason, "no bytes");
  EXPECT_EQ(Verify(nullptr, 0).reason, "file ends inside the version");
}

}  // namespace
}  // namespace vetrasc
