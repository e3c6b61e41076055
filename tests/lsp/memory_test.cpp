// The server keeps only the diagnostics it publishes: opening a script far
// past the size limit, with a diagnostic for every byte of code that does not
// fit, costs at most twice the memory that compiling it as vetrasc does.
//
// Memory is counted by the tests' allocation counter, hence an executable of
// its own.
#include <cstddef>
#include <cstdint>
#include <string>

#include "compiler/compile.h"
#include "gtest/gtest.h"
#include "lsp/diagnostics.h"
#include "lsp/protocol.h"
#include "lsp/server.h"
#include "tests/support/allocation_counter.h"

namespace vetrasc::lsp {
namespace {

// Counts what vetrasc would print, as vetrasc streams it.
class Counted final : public DiagnosticSink {
 public:
  void Report(int64_t, std::string_view, size_t, size_t) override { ++count; }
  uint64_t count = 0;
};

TEST(ServerMemoryTest, ScriptPastTheSizeLimitCostsNoMoreThanTwiceTheCompilersMemory) {
  std::string text = "UserParams a, b;\nInput UV;\nOutput TexCoord2;\nBeginScript\n";
  for (int i = 0; i < 100000; ++i) text += "Mat00 = a * b;\n";
  text += "EndScript\n";

  // vetrasc: the text, and the compilation, its diagnostics streamed.
  Counted printed;
  CompileOptions options;
  options.diagnostics = &printed;
  options.sourceMap = false;
  size_t tool = text.size();
  {
    const ArmedCounter counter(0);
    Compile(text, options);
    tool += counter.PeakBytes();
  }
  ASSERT_GT(printed.count, 100 * kMaxPublishedDiagnostics);

  // The server: the message, and opening the document.
  Server server([](const std::string&) {});
  server.HandleMessage(Serialize(
      {{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", Json::object()}}));
  const std::string open = Serialize(
      {{"jsonrpc", "2.0"},
       {"method", "textDocument/didOpen"},
       {"params", {{"textDocument", {{"uri", "file:///a.txt"}, {"version", 1}, {"text", text}}}}}});
  size_t served = open.size();
  {
    const ArmedCounter counter(0);
    server.HandleMessage(open);
    served += counter.PeakBytes();
  }
  EXPECT_LE(served, 2 * tool) << "the server " << served << " bytes, the tool " << tool;
}

}  // namespace
}  // namespace vetrasc::lsp
