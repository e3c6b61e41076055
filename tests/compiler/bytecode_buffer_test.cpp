#include "compiler/bytecode_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/compile.h"
#include "compiler/lexer.h"
#include "compiler/reporter.h"
#include "format/compiled_format.h"
#include "tests/support/compile_helper.h"

namespace vetrasc {
namespace {

class MessageList final : public DiagnosticSink {
 public:
  void Report(int64_t line, std::string_view message, size_t, size_t) override {
    messages.push_back(At(line, std::string(message)));
  }
  std::vector<std::string> messages;
};

// A buffer on its own, reporting at the place of a lexer that stands on line 1.
class BytecodeBufferTest : public testing::Test {
 protected:
  BytecodeBufferTest() {
    lexer.Reset("\nx");
    lexer.NextToken();
    reporter.Reset(&sink);
  }

  std::vector<uint8_t> Bytes() const { return {buffer.begin(), buffer.end()}; }

  Lexer lexer;
  MessageList sink;
  Reporter reporter{lexer};
  BytecodeBuffer buffer{reporter};
};

TEST_F(BytecodeBufferTest, ValuesGoInLittleEndian) {
  buffer.AppendU16(0x0102);
  buffer.AppendU32(0);  // patched below
  buffer.AppendU8(0xAB);
  buffer.AppendName("Ab");
  buffer.AppendFloat(0.5f);
  buffer.WriteU32At(0x03040506, 2);
  EXPECT_EQ(Bytes(), (std::vector<uint8_t>{
                         0x02, 0x01,              // U16
                         0x06, 0x05, 0x04, 0x03,  // U32, patched in place
                         0xAB,                    // U8
                         'A', 'b', 0,             // name and its NUL
                         0x00, 0x00, 0x00, 0x3F,  // 0.5f
                     }));
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_FALSE(reporter.Failed());

  buffer.Clear();
  EXPECT_EQ(buffer.BytesWritten(), 0u);
}

TEST_F(BytecodeBufferTest, WriteThatDoesNotFitWritesNothingAndReportsIt) {
  const std::vector<uint8_t> fill(kMaxBytecodeSize - 3, 0x11);
  ASSERT_TRUE(buffer.Append(fill.data(), static_cast<uint32_t>(fill.size())));
  buffer.AppendU32(0x22222222);  // one byte too many: nothing of it is written
  EXPECT_EQ(buffer.BytesWritten(), kMaxBytecodeSize - 3);
  EXPECT_EQ(sink.messages, std::vector<std::string>{At(1, kTooLarge)});
  EXPECT_TRUE(reporter.Failed());

  buffer.AppendU16(0x3333);
  buffer.AppendU8(0x44);  // the last byte fits
  EXPECT_EQ(buffer.BytesWritten(), kMaxBytecodeSize);
  EXPECT_EQ(Bytes().back(), 0x44);
  buffer.AppendU8(0x55);
  buffer.WriteU32At(0x66666666, kMaxBytecodeSize - 3);
  buffer.WriteU32At(0x66666666, UINT32_MAX);  // an offset far past the end wraps nothing
  EXPECT_EQ(buffer.BytesWritten(), kMaxBytecodeSize);
  EXPECT_EQ(sink.messages, std::vector<std::string>(4, At(1, kTooLarge)));
  const std::vector<uint8_t> bytes = Bytes();
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()),
            (std::vector<uint8_t>{0x11, 0x33, 0x33, 0x44}));
}

}  // namespace
}  // namespace vetrasc
