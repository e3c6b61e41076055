// A document of 100 MB, served over pipes by the real server.
#include <gtest/gtest.h>

#include <string>

#include "tests/lsp/server_process.h"

namespace vetrasc::lsp {
namespace {

constexpr char kHeader[] = "UserParams Speed;\nInput UV;\nOutput TexCoord2;\nBeginScript\n";

// Grown by two changes of 50 MB each, since one message holds at most 64 MiB.
TEST(LargeDocumentTest, DocumentOf100Megabytes) {
  const std::string comments = [] {
    std::string line = "# " + std::string(97, 'c') + "\n";
    std::string text;
    text.reserve(50000000);
    while (text.size() < 50000000) text += line;
    return text;
  }();
  const Session session =
      RunServer(Initialize() + Open(kHeader) + Append(comments, 2) +
                Append(comments + "Mat00 = Speed;\nEndScript\n", 3) +
                Request(2, "textDocument/hover", At({1000004, 9})) + ShutdownAndExit());
  EXPECT_EQ(session.run.status, 0);
  const std::vector<Json> published = session.Published();
  ASSERT_EQ(published.size(), 3u);
  EXPECT_EQ(published[1][0]["message"], "Invalid token found");
  EXPECT_EQ(published[2], Json::array());
  EXPECT_NE(
      session.Response(2)["result"]["contents"]["value"].get<std::string>().find("parameter 0"),
      std::string::npos);
}

}  // namespace
}  // namespace vetrasc::lsp
