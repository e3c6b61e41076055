// vetrasc-check, the language server and the playground put every diagnostic
// at the one position the library gives it, for every script of the fuzz
// corpus and for the texts where positions are easy to get wrong.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/shown_diagnostics.h"
#include "analysis/source_position.h"
#include "analysis/warnings.h"
#include "check/check_files.h"
#include "gtest/gtest.h"
#include "lsp/diagnostics.h"
#include "tests/lsp/lsp_session.h"
#include "tests/support/corpus_scripts.h"
#include "tests/support/file_contents.h"
#include "tests/support/scoped_temp_dir.h"
#include "vetrasc/compiler.h"

// The playground's entry point, declared here by hand. It returns a C string of JSON that the
// caller must release with free.
extern "C" char* vetrasc_web_compile(const char* text, size_t length, const char* name);

namespace vetrasc {
namespace {

using lsp::Json;

// A script with the name a failure shows and, for the edge cases, its first
// diagnostic as vetrasc-check prints it: "LINE:COLUMN message".
struct Script {
  std::string name;
  std::string text;
  // Empty for corpus scripts, which are only compared between the tools.
  std::string first;
};

constexpr char kHeader[] = "UserParams a;\nInput UV;\nOutput TexCoord2;\nBeginScript\n";

const std::vector<Script>& EdgeCases() {
  const std::string header = kHeader;
  // Built on the first call and kept, so the reference returned stays valid. The expected columns
  // count bytes from one: "Mat00 = a -" has 11 characters, so the script's end is shown at 5:12,
  // right after the minus and not below the comment; "Mat00 = a;" has 10, which gives 5:11.
  static const std::vector<Script> cases = {
      {"the end inside an expression, before blank lines and a comment",
       header + "Mat00 = a -\n\n# comment\n", "5:12 Unexpected end of script"},
      {"the end of the text after line feeds and a comment", header + "Mat00 = a;\n\n# comment",
       "5:11 Invalid token found"},
      {"the end of the text after line feeds", header + "Mat00 = a;\n\n\n",
       "5:11 Invalid token found"},
      {"an empty text", "", "1:1 Expected token ParamList"},
      {"CRLF lines", "UserParams a;\r\nInput UV;\r\nOutput TexCoord2;\r\nBeginScript\r\nfoo;\r\n",
       "5:1 Invalid variable found"},
      {"lone CR lines", "UserParams a;\rInput UV;\rOutput TexCoord2;\rBeginScript\rMat30 = b;\r",
       "5:9 Invalid variable found"},
      {"lone CR lines, the end inside an expression",
       "UserParams a;\rInput UV;\rOutput TexCoord2;\rBeginScript\rMat30 = (\r\r# c\r",
       "5:10 Unexpected end of script"},
      {"tokens inside a character of two bytes", header + "Mat00 = \xC3\xA9;\n",
       "5:9 Invalid variable found"},
      {"tokens inside a character of four bytes", header + "Mat00 = \xF0\x9F\x98\x80 + a;\n",
       "5:9 Invalid variable found"},
      {"after a character of four bytes",
       header + "# \xF0\x9F\x98\x80\nMat00 = \xF0\x9F\x98\x80 + Mat44;\nEndScript\n",
       "6:9 Invalid variable found"},
      {"warnings after a character of three bytes",
       header + "# \xE5\xA4\xA9\nMat3O = a; Time;\nEndScript\n", "6:1 'Mat3O' names Mat03"},
  };
  return cases;
}

// The corpus as a client can send it: bytes that are not UTF-8 become U+FFFD.
std::vector<Script> CorpusAsSent() {
  std::vector<Script> scripts;
  for (const auto& path : CorpusScripts()) {
    const std::string bytes = FileContents(path).value_or("");
    scripts.push_back(
        {path.filename().string(), Json::parse(lsp::Serialize(bytes)).get<std::string>(), ""});
  }
  return scripts;
}

// What vetrasc-check reported, as JSON, for each script in turn.
Json CheckReport(const std::vector<Script>& scripts) {
  // Holds the scripts as files and must outlive the CheckFiles call that reads them.
  ScopedTempDir dir;
  check::CheckOptions options;
  options.format = check::OutputFormat::Json;
  for (size_t i = 0; i < scripts.size(); ++i) {
    // Files are named by index, because the scripts' own names are descriptions with spaces and
    // commas. The order of `files` is what lets a caller match report entry i with script i.
    const std::string name = std::to_string(i) + ".txt";
    dir.WriteFile(name, scripts[i].text);
    options.files.push_back(dir.Join(name));
  }
  FILE* out = std::tmpfile();
  FILE* err = std::tmpfile();
  check::CheckFiles(options, out, err);
  // After the writing, the position in the file is the length of the report, so it must be taken
  // before the rewind sets it back to zero.
  std::string report(static_cast<size_t>(std::ftell(out)), '\0');
  std::rewind(out);
  EXPECT_EQ(std::fread(report.data(), 1, report.size(), out), report.size());
  std::fclose(out);
  std::fclose(err);
  return Json::parse(report)["files"];
}

// The protocol's diagnostics of `text` in one encoding.
Json ServerDiagnostics(const std::string& text, lsp::PositionEncoding encoding) {
  // A session of its own for each text and encoding, as the encoding is settled once, by
  // initialize.
  lsp::LspSession session;
  session.Initialize(encoding == lsp::PositionEncoding::Utf8 ? Json{"utf-8"} : Json::array());
  return session.Open(text);
}

Json PlaygroundDiagnostics(const std::string& text) {
  char* result = vetrasc_web_compile(text.data(), text.size(), "s.kvb");
  // The parsed Json owns its data, so the C string can be freed before returning.
  const Json parsed = Json::parse(result)["diagnostics"];
  std::free(result);
  return parsed;
}

// Line and character both count from zero here, as in the protocol; only the unit of the column
// varies.
Json ProtocolPosition(const SourcePosition& position, ColumnUnit unit) {
  return {{"line", position.line}, {"character", position.Column(unit)}};
}

Json ProtocolRange(const SourceRange& range, ColumnUnit unit) {
  return {{"start", ProtocolPosition(range.start, unit)},
          {"end", ProtocolPosition(range.end, unit)}};
}

// vetrasc's "Line N" counts the line feeds before the diagnostic's offset.
int64_t LineFeedsBefore(const std::string& text, size_t offset) {
  return static_cast<int64_t>(std::count(text.begin(), text.begin() + offset, '\n'));
}

// The compiler's messages and the hints, in the order they are shown.
std::vector<ShownMessage> InOrder(const DiagnosticGroups& groups) {
  // Each error is followed by its own notes, the same order that ServerRanges gives, so one index
  // means the same diagnostic in both lists.
  std::vector<ShownMessage> messages;
  for (const DiagnosticGroup& group : groups.Groups()) {
    messages.push_back(group.error);
    messages.insert(messages.end(), group.notes.begin(), group.notes.end());
  }
  return messages;
}

// The server's errors and the notes of each, then its warnings, flattened.
std::vector<Json> ServerRanges(const Json& diagnostics) {
  std::vector<Json> ranges;
  for (const Json& d : diagnostics) {
    ranges.push_back(d["range"]);
    for (const Json& note : d.value("relatedInformation", Json::array())) {
      ranges.push_back(note["location"]["range"]);
    }
  }
  return ranges;
}

// Every diagnostic of `script` where the library puts it, in each tool: at
// the compiler's token and where it is shown.
void ExpectSamePositions(const Script& script, const Json& checked) {
  // Adds the script's name to any failure below, since one test runs them all.
  SCOPED_TRACE(script.name);
  DiagnosticGroups groups;
  // Fills `groups` with the errors and their notes and returns the warnings; these are the
  // positions that the three tools are held to.
  const CheckResult result = CheckScript(script.text, &groups);
  const std::vector<ShownMessage> errors = InOrder(groups);
  const std::vector<Json> utf16 =
      ServerRanges(ServerDiagnostics(script.text, lsp::PositionEncoding::Utf16));
  const std::vector<Json> utf8 =
      ServerRanges(ServerDiagnostics(script.text, lsp::PositionEncoding::Utf8));
  const Json playground = PlaygroundDiagnostics(script.text);
  const Json& reported = checked["diagnostics"];
  // The report must have one entry for each message and warning, or the shared index below would
  // pair the wrong ones.
  ASSERT_EQ(reported.size(), errors.size() + result.warnings.size());
  // The server stops at its limit, counting errors, notes and warnings together, while the
  // vetrasc-check report must be complete. Entries past the limit are compared with that report
  // alone.
  const size_t published =
      std::min(errors.size() + result.warnings.size(), lsp::kMaxPublishedDiagnostics);
  ASSERT_EQ(utf16.size(), published);
  SourcePositions positions(script.text);
  // The playground's list holds the compiler's messages without hints or warnings, so it needs an
  // index of its own that moves on only for those.
  size_t compilerMessages = 0;
  for (size_t i = 0; i < reported.size(); ++i) {
    SCOPED_TRACE("diagnostic " + std::to_string(i));
    const bool error = i < errors.size();
    // Indexes from errors.size() on are warnings. With 3 messages, diagnostic 4 is warnings[1].
    const TextSpan token = error ? errors[i].token
                                 : TextSpan{result.warnings[i - errors.size()].offset,
                                            result.warnings[i - errors.size()].length};
    // An error has two spans, the compiler's token and the place shown to the reader, which may
    // differ when something is missing. A warning has one span, used for both.
    const TextSpan shown = error ? errors[i].shown : token;
    const SourceRange range = positions.Span(token.offset, token.length);
    const SourceRange shownRange = positions.Span(shown.offset, shown.length);
    // vetrasc-check counts lines and columns from one and columns in bytes; the library counts
    // from zero.
    EXPECT_EQ(reported[i]["line"], range.start.line + 1);
    EXPECT_EQ(reported[i]["column"], range.start.bytes + 1);
    EXPECT_EQ(reported[i]["shownLine"], shownRange.start.line + 1);
    EXPECT_EQ(reported[i]["shownColumn"], shownRange.start.bytes + 1);
    // The server publishes the shown range, not the compiler's token, in the units its session
    // agreed on.
    if (i < published) {
      EXPECT_EQ(utf16[i], ProtocolRange(shownRange, ColumnUnit::Utf16));
      EXPECT_EQ(utf8[i], ProtocolRange(shownRange, ColumnUnit::Bytes));
    }
    if (error && errors[i].fromCompiler) {
      const Json& page = playground.at(compilerMessages++);
      // The playground gives both ranges, in UTF-16 units.
      EXPECT_EQ(page["range"], ProtocolRange(range, ColumnUnit::Utf16));
      EXPECT_EQ(page["shownRange"], ProtocolRange(shownRange, ColumnUnit::Utf16));
      EXPECT_EQ(page["role"], errors[i].role == DiagnosticRole::Error ? "error" : "note");
      // The compiler's own line number goes by line feeds, not by the library's lines, so it is
      // checked against a separate count.
      EXPECT_EQ(errors[i].line, LineFeedsBefore(script.text, token.offset));
    }
  }
  // Nothing may be left over: an extra playground entry would not have been reached in the loop.
  EXPECT_EQ(playground.size(), compilerMessages);
}

TEST(DiagnosticPositionsTest, EveryToolPlacesEveryDiagnosticAlike) {
  std::vector<Script> scripts = CorpusAsSent();
  const std::vector<Script>& edges = EdgeCases();
  scripts.insert(scripts.end(), edges.begin(), edges.end());
  const Json report = CheckReport(scripts);
  // A script missing from the report would shift the ones after it, so the sizes must agree before
  // pairing by index.
  ASSERT_EQ(report.size(), scripts.size());
  for (size_t i = 0; i < scripts.size(); ++i) ExpectSamePositions(scripts[i], report[i]);
}

// Where the edge cases' first diagnostics are shown, as people read them.
TEST(DiagnosticPositionsTest, EdgeCasesAsPeopleReadThem) {
  const std::vector<Script>& edges = EdgeCases();
  const Json report = CheckReport(edges);
  for (size_t i = 0; i < edges.size(); ++i) {
    // Just the first diagnostic is compared with the text written in the case; the test above
    // covers the rest.
    const Json& first = report[i]["diagnostics"][0];
    // dump() writes a number as plain digits, so the parts join into the form of `first`, such as
    // "5:12 Unexpected end of script".
    EXPECT_EQ(first["shownLine"].dump() + ":" + first["shownColumn"].dump() + " " +
                  first["message"].get<std::string>(),
              edges[i].first)
        << edges[i].name;
  }
}

}  // namespace
}  // namespace vetrasc
