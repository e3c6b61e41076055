// The real vetrasc-lsp over pipes: a whole editing session, and a stream
// with every kind of damage, after each of which the server must still
// answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/message_framing.h"
#include "lsp/protocol.h"
#include "tests/lsp/server_process.h"

namespace vetrasc::lsp {
namespace {

constexpr char kHeader[] = "UserParams Speed;\nInput UV;\nOutput TexCoord2;\nBeginScript\n";

TEST(ProtocolTest, EditingSession) {
  const std::string text = std::string(kHeader) + "Mat00 = Time * Sped;\nEndScript\n";
  // An insertion, since its range starts and ends at column 17. Sped starts at column 15, so the e
  // lands after "Sp" and makes Speed.
  const Json fix = {
      {"textDocument", {{"uri", kUri}, {"version", 2}}},
      {"contentChanges",
       {{{"range",
          {{"start", {{"line", 4}, {"character", 17}}}, {"end", {{"line", 4}, {"character", 17}}}}},
         {"text", "e"}}}}};
  // All messages go in as one stream. The requests follow the change, so their positions refer to
  // the corrected line, where Time starts at column 8 and Speed at 15.
  const Session session = RunServer(
      Initialize() + Open(text) + Notification("textDocument/didChange", fix) +
      Request(2, "textDocument/hover", At({4, 16})) +
      Request(3, "textDocument/completion", At({4, 8})) +
      Request(4, "textDocument/definition", At({4, 16})) +
      Request(5, "textDocument/semanticTokens/full", {{"textDocument", {{"uri", kUri}}}}) +
      ShutdownAndExit());
  EXPECT_EQ(session.run.status, 0);
  EXPECT_EQ(session.run.err, "");
  EXPECT_EQ(session.Response(1)["result"]["capabilities"]["positionEncoding"], "utf-16");
  const std::vector<Json> published = session.Published();
  // One set of diagnostics for the open and one for the change. The second must be an empty array,
  // which is what clears the first in a client.
  ASSERT_EQ(published.size(), 2u);
  const Json expectedRange = RangeJson({{4, 15}, {4, 19}});
  ASSERT_EQ(published[0].size(), 1u);
  EXPECT_EQ(published[0][0]["message"], "Invalid variable found");
  EXPECT_EQ(published[0][0]["range"], expectedRange);
  EXPECT_EQ(published[0][0]["relatedInformation"][1]["message"],
            "Expected semicolon at end of line");
  EXPECT_EQ(published[1], Json::array());
  EXPECT_NE(session.Response(2)["result"]["contents"]["value"].get<std::string>().find(
                "parameter 0, register 32"),
            std::string::npos);
  EXPECT_EQ(session.Response(3)["result"][0]["label"], "Time");
  EXPECT_EQ(session.Response(4)["result"]["range"], RangeJson({{0, 11}, {0, 16}}));
  // Five numbers for each of the 13 tokens but the punctuation.
  EXPECT_EQ(session.Response(5)["result"]["data"].size(), 13u * 5);
  EXPECT_EQ(session.Response(1000)["result"], nullptr);
}

TEST(ProtocolTest, DamagedStreams) {
  // A valid shutdown request, so the damage around it matters: were it carried out in spite of
  // that, the hover sent afterwards would be refused.
  const std::string body = Serialize({{"jsonrpc", "2.0"}, {"id", 7}, {"method", "shutdown"}});
  struct Case {
    const char* name;
    std::string damage;
    std::vector<int> errors;  // answered with id null
  };
  // With a length 30 too long, the body swallows the start of the notification behind it, and the
  // rest of that runs into the next header. The oversized body is 1 + 67108863 + 1 = 67108865
  // bytes and well-formed JSON, so its parse error comes from its size. Arrays nested just to the
  // limit do parse, and are then refused as no request. Odd positions and deep parentheses are
  // valid input and must cause no stream error.
  const Case cases[] = {
      {"malformed JSON", FrameMessage("{\"jsonrpc\": \"2.0\", \"id\": 8,"), {kParseError}},
      {"invalid UTF-8",
       FrameMessage("{\"jsonrpc\":\"2.0\",\"method\":\"\xC3\x28\"}"),
       {kParseError}},
      {"missing Content-Length", "Content-Type: x\r\n\r\n" + body, {kParseError}},
      {"Content-Length too short", "Content-Length: 5\r\n\r\n" + body, {kParseError}},
      {"Content-Length too long",
       "Content-Length: " + std::to_string(body.size() + 30) + "\r\n\r\n" + body +
           Notification("initialized"),
       {kParseError}},
      {"header of a million bytes",
       "X: " + std::string(1000000, 'h') + "\r\n" + FrameMessage(body),
       {kParseError}},
      {"body over 64 MiB",
       "Content-Length: 67108865\r\n\r\n[" + std::string(67108863, ' ') + "]",
       {kParseError}},
      // Refused before it is parsed, which would cost memory on every level.
      {"JSON nested a million deep",
       FrameMessage(std::string(1000000, '[') + std::string(1000000, ']')),
       {kParseError}},
      {"JSON nested as deep as allowed",
       FrameMessage(std::string(kMaxJsonNesting, '[') + std::string(kMaxJsonNesting, ']')),
       {kInvalidRequest}},
      {"positions past the end",
       Request(8, "textDocument/hover", At({4000000000, 4000000000})) +
           Request(9, "textDocument/completion", At({7, 1u << 31})),
       {}},
      {"a million-deep parenthesis",
       Open(std::string(kHeader) + "Mat00 = " + std::string(1000000, '(') + "1;\nEndScript\n"),
       {}},
  };
  for (const Case& c : cases) {
    // The damage stands between an opened document and a hover on Speed in its first line. An
    // object as the hover's result shows that the server is still running, has found the next
    // message and still holds a document. The case that opens a second text begins with the same
    // header, so the position stays good.
    const Session session =
        RunServer(Initialize() + Open(kHeader) + c.damage +
                  Request(99, "textDocument/hover", At({0, 12})) + ShutdownAndExit());
    EXPECT_EQ(session.run.status, 0) << c.name;
    EXPECT_EQ(session.StreamErrors(), c.errors) << c.name;
    EXPECT_TRUE(session.Response(99)["result"].is_object()) << c.name;
  }
}

// Before initialize a request is answered with an error, while a notification, which has no reply,
// is dropped: the early open publishes nothing, even once initialize has come.
TEST(ProtocolTest, RequestsBeforeInitialize) {
  const Session session = RunServer(Request(2, "textDocument/hover", At({0, 0})) +
                                    Open("UserParams;") + Initialize() + ShutdownAndExit());
  EXPECT_EQ(session.Response(2)["error"]["code"], kServerNotInitialized);
  EXPECT_TRUE(session.Published().empty());
  EXPECT_EQ(session.run.status, 0);
}

// Status 0 takes both steps, shutdown and then exit. Either one alone gives 1, as does input that
// simply ends.
TEST(ProtocolTest, ExitStatus) {
  struct Case {
    const char* name;
    std::string input;
    int status;
  };
  const Case cases[] = {
      {"shutdown, then exit", Initialize() + ShutdownAndExit(), 0},
      {"exit without shutdown", Initialize() + Notification("exit"), 1},
      {"end of input without exit", Initialize() + Request(2, "shutdown"), 1},
      {"exit before initialize", Notification("exit"), 1},
      {"nothing", "", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(RunServer(c.input).run.status, c.status) << c.name;
}

TEST(ProtocolTest, CommandLine) {
  const auto run = [](const char* argument) {
    RunRequest request;
    request.program = VETRASC_LSP_EXECUTABLE;
    request.args = {argument};
    return RunProgram(request);
  };
  const RunResult help = run("--help");
  EXPECT_EQ(help.status, 0);
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(help.out.rfind("Usage: vetrasc-lsp", 0), 0u);
  const RunResult shortHelp = run("-h");
  EXPECT_EQ(shortHelp.status, 0);
  EXPECT_EQ(shortHelp.out, help.out);
  EXPECT_EQ(run("--version").out, "vetrasc-lsp 1.0\n");
  EXPECT_EQ(RunServer(Initialize() + ShutdownAndExit(), {"--stdio"}).run.status, 0);
  // Wrong usage ends with status 2 and a message on standard error. Standard output stays empty,
  // since that is the stream the protocol's messages go to.
  const struct {
    const char* word;
    const char* error;
  } wrongs[] = {{"--bogus", "unknown option '--bogus'"},
                {"-x", "unknown option '-x'"},
                {"--stdio=yes", "option '--stdio=yes' takes no argument"},
                {"file.txt", "unexpected argument 'file.txt'"}};
  for (const auto& wrong : wrongs) {
    const RunResult wrongRun = run(wrong.word);
    EXPECT_EQ(wrongRun.status, 2) << wrong.word;
    EXPECT_EQ(wrongRun.out, "") << wrong.word;
    EXPECT_EQ(wrongRun.err, std::string("vetrasc-lsp: ") + wrong.error +
                                "\nTry 'vetrasc-lsp --help' for more information.\n")
        << wrong.word;
  }
  // Help and version text lost on the way (here a full device) fail the run.
  for (const char* option : {"--help", "--version"}) {
    RunRequest request;
    request.program = "/bin/sh";
    // The shell gets the program as $0 and the option as $1, so neither needs quoting inside the
    // command. With exec the program takes the shell's place, and the status and error text read
    // below are its own. Writing to /dev/full fails as on a device without space.
    request.args = {"-c", "exec \"$0\" \"$1\" > /dev/full", VETRASC_LSP_EXECUTABLE, option};
    const RunResult lost = RunProgram(request);
    EXPECT_EQ(lost.status, 1) << option;
    EXPECT_EQ(lost.err, "vetrasc-lsp: cannot write standard output\n") << option;
  }
}

}  // namespace
}  // namespace vetrasc::lsp
