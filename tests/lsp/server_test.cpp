// The server in process: the lifecycle and JSON-RPC errors, and diagnostics.
#include "lsp/server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "analysis/shown_diagnostics.h"
#include "lsp/diagnostics.h"
#include "tests/lsp/lsp_session.h"
#include "tests/lsp/random_edits.h"
#include "tests/support/file_contents.h"
#include "vetrasc/compiler.h"

namespace vetrasc::lsp {
namespace {

// Gives the error code of a reply, or null when it has no error, so comparing a successful reply
// with an expected code fails the test instead of reading a missing member.
Json ErrorOf(const Json& reply) {
  return reply.contains("error") ? reply["error"]["code"] : Json();
}

TEST(ServerTest, RequestsBeforeInitialize) {
  LspSession session;
  EXPECT_EQ(ErrorOf(session.Request("textDocument/hover", Json::object())), kServerNotInitialized);
  EXPECT_EQ(ErrorOf(session.Request("shutdown")), kServerNotInitialized);
  // A notification has no id to answer, so one that comes too early is dropped without an error
  // and without diagnostics.
  EXPECT_TRUE(session
                  .Notify("textDocument/didOpen",
                          {{"textDocument", {{"uri", kUri}, {"text", "x"}, {"version", 1}}}})
                  .empty());
  // The refused messages must not spoil the session: initialize still works after them.
  EXPECT_EQ(session.Initialize()["serverInfo"]["name"], "vetrasc-lsp");
}

TEST(ServerTest, InitializeAnswersCapabilities) {
  LspSession session;
  const Json result = session.Initialize();
  EXPECT_EQ(result["serverInfo"]["version"], Version());
  const Json& capabilities = result["capabilities"];
  EXPECT_EQ(capabilities["positionEncoding"], "utf-16");
  // 2 is the protocol's incremental sync: a didChange carries ranges and their new text, not the
  // whole document.
  EXPECT_EQ(capabilities["textDocumentSync"]["change"], 2);
  for (const char* provider :
       {"hoverProvider", "completionProvider", "definitionProvider", "referencesProvider",
        "documentSymbolProvider", "semanticTokensProvider"}) {
    EXPECT_TRUE(capabilities.contains(provider)) << provider;
  }
  // A session is initialized once; a second initialize is an error, not a new start.
  EXPECT_EQ(ErrorOf(session.Request("initialize", Json::object())), kInvalidRequest);
}

TEST(ServerTest, NegotiatesPositionEncoding) {
  struct Case {
    Json offered;
    const char* chosen;
  };
  // UTF-16 is the protocol's default, taken when the client offers nothing or something malformed.
  // UTF-8 wins when offered, even if it is not first: from utf-32, utf-8, utf-16 the server takes
  // utf-8.
  const Case cases[] = {
      {Json::array(), "utf-16"},
      {{"utf-16"}, "utf-16"},
      {{"utf-32", "utf-8", "utf-16"}, "utf-8"},
      {"utf-8", "utf-16"},  // not a list
  };
  for (const Case& c : cases) {
    LspSession session;
    EXPECT_EQ(session.Initialize(c.offered)["capabilities"]["positionEncoding"], c.chosen)
        << c.offered;
  }
}

// One level deeper than a message may nest, and as many brackets where they
// do not nest.
const std::string kDeepArray = std::string(kMaxJsonNesting + 1, '[') + "]";
// The method name starts with an escaped quote. A nesting count that took that quote for the end
// of the string would count the brackets after it and refuse the message. It has no id, so as an
// unknown notification it must get no reply.
const std::string kBracketsInString =
    "{\"jsonrpc\":\"2.0\",\"method\":\"\\\"" + std::string(kMaxJsonNesting + 1, '[') + "\"}";

// Sends one body per case and checks the code and id of the answer. Requests are answered even
// when they are wrong, while unknown notifications and stray responses are met with silence.
TEST(ServerTest, MalformedMessages) {
  struct Case {
    const char* name;
    const char* body;
    int code;  // 0: nothing is written
    // The id the error must carry: the request's own if it is a number or a string, even when the
    // method is bad, and null if the message has no usable id. It is not looked at when the code
    // is 0.
    Json id;
  };
  const Case cases[] = {
      {"not JSON", "{\"jsonrpc\":", kParseError, nullptr},
      {"invalid UTF-8", "{\"jsonrpc\":\"2.0\",\"method\":\"\xFF\"}", kParseError, nullptr},
      {"an array", "[1,2]", kInvalidRequest, nullptr},
      {"a number", "7", kInvalidRequest, nullptr},
      {"no method", "{\"jsonrpc\":\"2.0\",\"id\":4}", kInvalidRequest, 4},
      {"method not a string", "{\"jsonrpc\":\"2.0\",\"id\":\"a\",\"method\":5}", kInvalidRequest,
       "a"},
      {"id an object", "{\"jsonrpc\":\"2.0\",\"id\":{},\"method\":\"shutdown\"}", kInvalidRequest,
       nullptr},
      {"unknown request", "{\"jsonrpc\":\"2.0\",\"id\":\"x\",\"method\":\"foo/bar\"}",
       kMethodNotFound, "x"},
      {"notification used as request",
       "{\"jsonrpc\":\"2.0\",\"id\":9,\"method\":\"textDocument/didOpen\"}", kMethodNotFound, 9},
      {"unknown notification", "{\"jsonrpc\":\"2.0\",\"method\":\"foo/bar\"}", 0, nullptr},
      {"cancel", "{\"jsonrpc\":\"2.0\",\"method\":\"$/cancelRequest\",\"params\":{\"id\":1}}", 0,
       nullptr},
      {"a response", "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":null}", 0, nullptr},
      {"nested too deeply", kDeepArray.c_str(), kParseError, nullptr},
      {"brackets in a string, after an escaped quote", kBracketsInString.c_str(), 0, nullptr},
      {"hover without a position",
       "{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"textDocument/hover\",\"params\":{"
       "\"textDocument\":{\"uri\":\"file:///work/script.txt\"}}}",
       kInvalidParams, 2},
      {"hover on a closed document",
       "{\"jsonrpc\":\"2.0\",\"id\":3,\"method\":\"textDocument/hover\",\"params\":{"
       "\"textDocument\":{\"uri\":\"file:///other\"},\"position\":{\"line\":0,\"character\":0}}}",
       kInvalidParams, 3},
      {"negative position",
       "{\"jsonrpc\":\"2.0\",\"id\":5,\"method\":\"textDocument/hover\",\"params\":{"
       "\"textDocument\":{\"uri\":\"file:///work/script.txt\"},\"position\":{\"line\":-1,"
       "\"character\":0}}}",
       kInvalidParams, 5},
  };
  for (const Case& c : cases) {
    // A new, initialized session for each case, so the error comes from the message itself and not
    // from the lifecycle or from an earlier case.
    LspSession session;
    session.Initialize();
    session.Open("UserParams;");
    const std::vector<Json> replies = session.SendRaw(c.body);
    if (c.code == 0) {
      EXPECT_TRUE(replies.empty()) << c.name;
      continue;
    }
    // Stops here on a wrong count, since the checks below index the first reply.
    ASSERT_EQ(replies.size(), 1u) << c.name;
    EXPECT_EQ(replies[0]["error"]["code"], c.code) << c.name;
    EXPECT_EQ(replies[0]["id"], c.id) << c.name;
  }
}

// Walks through the orderly end: shutdown is answered but leaves the server running, later
// requests are refused as invalid, exit ends it with status 0, and after that even a well-formed
// request gets no reply.
TEST(ServerTest, ShutdownThenExit) {
  LspSession session;
  session.Initialize();
  EXPECT_EQ(session.Request("shutdown")["result"], nullptr);
  EXPECT_EQ(ErrorOf(session.Request("textDocument/hover", Json::object())), kInvalidRequest);
  EXPECT_FALSE(session.Exited());
  session.Notify("exit");
  EXPECT_TRUE(session.Exited());
  EXPECT_EQ(session.ExitStatus(), 0);
  EXPECT_TRUE(session.SendRaw("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"shutdown\"}").empty());
}

// The protocol asks for exit status 1 when exit comes without a shutdown before it, whether or not
// the session was ever initialized.
TEST(ServerTest, ExitWithoutShutdownFails) {
  for (const bool initialized : {false, true}) {
    LspSession session;
    if (initialized) session.Initialize();
    session.Notify("exit");
    EXPECT_TRUE(session.Exited());
    EXPECT_EQ(session.ExitStatus(), 1);
  }
}

// Line, start and end column of a range, and a message.
std::string Describe(const Json& range, const Json& message) {
  // The description prints one line number for the whole range, so a range over several lines must
  // fail here or its end line would be lost.
  EXPECT_EQ(range["start"]["line"], range["end"]["line"]);
  std::ostringstream line;
  line << range["start"]["line"] << ":" << range["start"]["character"] << "-"
       << range["end"]["character"] << " " << message.get<std::string>();
  return line.str();
}

// Each error, then each of its notes, indented.
std::vector<std::string> Describe(const Json& diagnostics) {
  std::vector<std::string> lines;
  for (const Json& d : diagnostics) {
    EXPECT_EQ(d["severity"], 1);
    EXPECT_EQ(d["source"], "vetrasc");
    lines.push_back(Describe(d["range"], d["message"]));
    // A diagnostic without notes may leave relatedInformation out, so the default is an empty
    // list.
    for (const Json& note : d.value("relatedInformation", Json::array())) {
      EXPECT_EQ(note["location"]["uri"], kUri);
      lines.push_back("  " + Describe(note["location"]["range"], note["message"]));
    }
  }
  return lines;
}

constexpr char kHeader[] = "UserParams Speed;\nInput UV;\nOutput TexCoord2;\nBeginScript\n";

TEST(ServerTest, DiagnosticsAndTheirRanges) {
  struct Case {
    const char* name;
    std::string text;
    PositionEncoding encoding;
    std::vector<std::string> diagnostics;
  };
  const std::string header = kHeader;
  const Case cases[] = {
      {"compiles", header + "Mat00 = Speed;\nEndScript\n", PositionEncoding::Utf16, {}},
      {"empty text",
       "",
       PositionEncoding::Utf16,
       {"0:0-0 Expected token ParamList",
        "  0:0-0 'ParamList' is the keyword UserParams, which starts every script"}},
      {"unknown name",
       header + "foo = 1;\nEndScript\n",
       PositionEncoding::Utf16,
       {"4:0-3 Invalid variable found", "  4:0-3 'foo' is not a parameter, register or function",
        "  4:0-3 Invalid token", "  4:0-3 Expected semicolon at end of line"}},
      {"after a wide character, in UTF-16 units",
       header + "# \xF0\x9F\x98\x80\nMat00 = \xF0\x9F\x98\x80 + Mat44;\nEndScript\n",
       PositionEncoding::Utf16,
       {"5:8-10 Invalid variable found",
        "  5:8-10 '\\xF0' is not a parameter, register or function",
        "  5:8-10 Expected semicolon at end of line"}},
      {"the same in bytes",
       header + "# \xF0\x9F\x98\x80\nMat00 = \xF0\x9F\x98\x80 + Mat44;\nEndScript\n",
       PositionEncoding::Utf8,
       {"5:8-12 Invalid variable found",
        "  5:8-12 '\\xF0' is not a parameter, register or function",
        "  5:8-12 Expected semicolon at end of line"}},
      {"carriage returns",
       "UserParams;\r\nInput UV;\r\nOutput TexCoord2\r\nBeginScript\r\n",
       PositionEncoding::Utf16,
       {"2:16-16 Expected semicolon at the end of the output type"}},
      {"ends inside an expression",
       header + "Mat00 = (",
       PositionEncoding::Utf16,
       {"4:9-9 Unexpected end of script"}},
  };
  for (const Case& c : cases) {
    LspSession session;
    // The braces make a list with the one string in it; the empty list leaves the choice at
    // UTF-16.
    session.Initialize(c.encoding == PositionEncoding::Utf8 ? Json{"utf-8"} : Json::array());
    EXPECT_EQ(Describe(session.Open(c.text)), c.diagnostics) << c.name;
  }
}

// Every script of the fuzz corpus: the same messages as the compiler gives,
// in order, as errors and their notes; each note on the line the compiler
// prints, and each error there too unless it is about something missing.
TEST(ServerTest, DiagnosticsFollowTheCompiler) {
  // Counts the scripts that were compared, for the check at the end.
  size_t scripts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VETRASC_FUZZ_CORPUS)) {
    const std::string bytes = FileContents(entry.path()).value_or("");
    // A client sends text, so bytes that are not UTF-8 arrive as U+FFFD.
    const std::string text = Json::parse(Serialize(bytes)).get<std::string>();
    const CompileResult compiled = Compile(text);
    LspSession session;
    session.Initialize();
    // The server's errors and notes in one flat list, each error followed by its notes, to be
    // walked beside the compiler's flat list. Errors carry an "error" member and notes do not,
    // which is how they are told apart below.
    Json published = Json::array();
    for (const Json& d : session.Open(text)) {
      if (d["severity"] != 1) continue;  // the warnings follow
      published.push_back({{"message", d["message"]}, {"range", d["range"]}, {"error", true}});
      for (const Json& note : d.value("relatedInformation", Json::array())) {
        published.push_back({{"message", note["message"]}, {"range", note["location"]["range"]}});
      }
    }
    // Both lists are walked forward once. For each compiler message, `at` moves to the next
    // published entry with the same text, passing over entries the compiler did not give, such as
    // added hints. A message out of order is therefore not found, and `found` falls short.
    size_t at = 0;
    size_t found = 0;
    for (const Diagnostic& diagnostic : compiled.diagnostics) {
      while (at < published.size() && published[at]["message"] != diagnostic.message) ++at;
      // The published list is cut at its limit, so the compiler may have more messages than it
      // holds. Whether running out was allowed is decided after the loop.
      if (at == published.size()) break;  // past the limit
      ++found;
      // Stepping past the match keeps two equal messages from being matched with the same entry.
      const Json& shown = published[at++];
      const Json line = shown["range"]["start"]["line"];
      // An empty span at the very end of the text: the script stopped too early.
      const bool atEnd = diagnostic.offset == text.size() && diagnostic.length == 0;
      // Such an error may be shown further up, where the missing thing belongs, so its line may be
      // smaller than the compiler's but not larger. Notes do not get this leeway, since they have
      // no "error" member.
      if (shown.contains("error") && (atEnd || IsAboutSomethingMissing(diagnostic.message))) {
        EXPECT_LE(line, diagnostic.line) << entry.path();
      } else {
        EXPECT_EQ(line, diagnostic.line) << entry.path();
      }
    }
    // Below the limit nothing was cut, so each compiler message must have been found. At the limit
    // the missing ones may simply have been dropped.
    if (published.size() < kMaxPublishedDiagnostics) {
      EXPECT_EQ(found, compiled.diagnostics.size()) << entry.path();
    }
    ++scripts;
  }
  // Keeps the test from passing on an empty or nearly empty corpus directory, where the loop would
  // check next to nothing.
  EXPECT_GT(scripts, 40u);
}

// vetrasc-check's warnings come after the errors, as warnings named by
// their code; a script that fails keeps those before its first error.
TEST(ServerTest, WarningsAfterTheErrors) {
  LspSession session;
  session.Initialize();
  const Json published =
      session.Open(std::string(kHeader) + "Mat3O = Speed;\nTime = 1;\nfoo;\nEndScript\n");
  ASSERT_EQ(published.size(), 3u) << published.dump(1);
  EXPECT_EQ(published[0]["severity"], 1);
  const Json warnings[] = {published[1], published[2]};
  // The range covers just the five characters of the name, columns 0 to 5, not the whole
  // statement.
  EXPECT_EQ(warnings[0]["range"], Json({{"start", {{"line", 4}, {"character", 0}}},
                                        {"end", {{"line", 4}, {"character", 5}}}}));
  EXPECT_EQ(warnings[0]["message"], "'Mat3O' names Mat03");
  EXPECT_EQ(warnings[1]["message"],
            "assignment to Time changes an input for the statements after it");
  EXPECT_EQ(warnings[1]["range"]["start"]["line"], 5);
  const char* codes[] = {"matrix-name", "assign-input"};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(warnings[i]["severity"], 2);
    EXPECT_EQ(warnings[i]["code"], codes[i]);
    EXPECT_EQ(warnings[i]["source"], "vetrasc");
  }
  // This script compiles, so its warnings stand alone: Speed is declared but not used, and "Time;"
  // computes a value and drops it.
  const Json clean = session.Open(std::string(kHeader) + "Time;\nEndScript\n");
  ASSERT_EQ(clean.size(), 2u) << clean.dump(1);
  EXPECT_EQ(clean[0]["code"], "unused-parameter");
  EXPECT_EQ(clean[1]["code"], "no-effect");
}

TEST(ServerTest, ChangesRepublishAndCloseClears) {
  LspSession session;
  session.Initialize();
  const std::string text = std::string(kHeader) + "Mat00 = Sped;\nEndScript\n";
  EXPECT_EQ(session.Open(text).size(), 1u);
  const Json fix = {
      {"textDocument", {{"uri", kUri}, {"version", 2}}},
      {"contentChanges",
       {{{"range",
          {{"start", {{"line", 4}, {"character", 10}}}, {"end", {{"line", 4}, {"character", 10}}}}},
         {"text", "e"}}}}};
  const std::vector<Json> changed = session.Notify("textDocument/didChange", fix);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0]["params"]["version"], 2);
  // An empty list must still be published: a client keeps showing the old diagnostics until a new
  // list replaces them.
  EXPECT_EQ(changed[0]["params"]["diagnostics"], Json::array());
  const std::vector<Json> closed =
      session.Notify("textDocument/didClose", {{"textDocument", {{"uri", kUri}}}});
  // Closing publishes an empty list too, so nothing stays on screen for a document that is no
  // longer open.
  EXPECT_EQ(PublishedDiagnostics(closed), Json::array());
  // A change to a closed document, or a malformed one, is only logged.
  for (const Json& params : {fix, Json{{"textDocument", {{"uri", kUri}}}}}) {
    const std::vector<Json> logged = session.Notify("textDocument/didChange", params);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0]["method"], "window/logMessage");
  }
}

// Random edits to a script whose lines end in every way give, after each
// didChange, the diagnostics and tokens that opening the text they make gives.
TEST(ServerTest, RandomEditsPublishWhatAFreshOpenDoes) {
  // "\r" and "\n" are there on their own as well as together, so an edit can join two line ends
  // into one or make new ones. The characters of two and four bytes make UTF-16 columns differ
  // from byte offsets.
  const std::vector<std::string> pieces = {"Mat00 = a",
                                           " + ",
                                           "(",
                                           ")",
                                           ";",
                                           "Time",
                                           "a",
                                           "\n",
                                           "\r",
                                           "\r\n",
                                           "# c",
                                           "\xC3\xA9",
                                           "\xF0\x9F\x98\x80",
                                           "EndScript"};
  const std::string first =
      "UserParams a;\rInput UV;\r\nOutput TexCoord2;\nBeginScript\rMat30 = a;\rEndScript\r";
  // The fixed seed starts the generator in the same state each run, so a failing version can be
  // run again.
  RandomEditor editor(first, pieces, PositionEncoding::Utf16, 17);
  LspSession edited;
  edited.Initialize();
  edited.Open(first);
  // One session takes all 398 batches, so a mistake in its kept text or line positions carries
  // over into later versions and shows there, even if the change that caused it looked right.
  for (int version = 2; version < 400; ++version) {
    const Json change = {{"textDocument", {{"uri", kUri}, {"version", version}}},
                         {"contentChanges", ContentChanges(editor.NextBatch())}};
    const Json published = PublishedDiagnostics(edited.Notify("textDocument/didChange", change));
    // A new session has no earlier edits behind it, so its answer depends on the text alone.
    LspSession fresh;
    fresh.Initialize();
    // Stops at the first difference, because later versions build on the same wrong text and would
    // only repeat it.
    ASSERT_EQ(published, fresh.Open(editor.Text())) << "version " << version;
    // The tokens show the whole text, the diagnostics only what is wrong.
    const Json document = {{"textDocument", {{"uri", kUri}}}};
    ASSERT_EQ(edited.Request("textDocument/semanticTokens/full", document),
              fresh.Request("textDocument/semanticTokens/full", document))
        << "version " << version;
  }
}

TEST(ServerTest, DiagnosticsAreCapped) {
  std::string text = kHeader;
  for (int i = 0; i < 4000; ++i) text += "Mat00 = Time;\n";
  text += "EndScript\n";
  // Makes sure the script really goes over the limit; otherwise the size checked below would prove
  // nothing about the cap.
  ASSERT_GT(Compile(text).diagnostics.size(), kMaxPublishedDiagnostics);
  LspSession session;
  session.Initialize();
  // One error, "Script is too large", each byte after it a note.
  const Json published = session.Open(text);
  ASSERT_EQ(published.size(), 1u);
  // The limit counts errors and notes together: the one error takes a place, which leaves the
  // limit less one for its notes.
  EXPECT_EQ(published[0]["relatedInformation"].size(), kMaxPublishedDiagnostics - 1);
}

}  // namespace
}  // namespace vetrasc::lsp
