// vetrasc-lsp.exe against the Linux vetrasc-lsp: the same messages in give
// the same bytes out. The protocol counts bytes, so on Windows no CR may be
// added to a line feed or taken from a CR LF.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/test_text.h"
#include "tests/windows/side_by_side.h"

namespace vetrasc {
namespace {

// One message with its header.
std::string Frame(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A session that opens one document with `text` (JSON-escaped already).
std::string SessionWithDocument(const std::string& text) {
  return Frame(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}})") +
         Frame(R"({"jsonrpc":"2.0","method":"initialized","params":{}})") +
         Frame(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":)"
               R"({"uri":"file:///M%C3%BCll.txt","languageId":"vetrasc","version":1,"text":")" +
               text + R"("}}})") +
         Frame(R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})") +
         Frame(R"({"jsonrpc":"2.0","method":"exit"})");
}

TEST(LspSameAsLinuxTest, SameBytesOut) {
  // CR LF line ends, a Ctrl-Z character and text outside ASCII in the
  // document, and a statement that gives diagnostics.
  const std::vector<std::string> documents = {
      R"(UserParams Speed;\r\nInput UV;\r\nOutput TexCoord2;\r\nBeginScript\r\nMat30 = Time * Speed;\r\nEndScript\r\n)",
      "UserParams a;\\nInput UV;\\nOutput TexCoord2;\\nBeginScript\\nMat00 = \\u001a a; # M\xC3\xBCll\\n"
      "EndScript\\n",
  };
  for (const std::string& document : documents) {
    SCOPED_TRACE(document);
    const RunRules rules{{0, 1}, true, SessionWithDocument(document)};
    const Outcome linux = RunLinux("VETRASC_LINUX_LSP", {}, {}, rules);
    const Outcome windows = RunWindows("VETRASC_WINDOWS_LSP", {}, {}, rules);
    EXPECT_EQ(windows.status, linux.status);
    EXPECT_EQ(windows.out, linux.out);
    EXPECT_EQ(windows.err, WithCrLf(linux.err));
    EXPECT_NE(linux.out.find("publishDiagnostics"), std::string::npos) << linux.out;
  }
}

}  // namespace
}  // namespace vetrasc
