// The C interface over the fuzz corpus: for every script, what it reads out
// of a result is what the C++ interface gives, and so are its verification
// and listing of the compiled file. Compiled as C++17, as a consumer of the
// public headers may be.
#include <cstdio>
#include <memory>
#include <string>

#include "gtest/gtest.h"
#include "tests/support/corpus_scripts.h"
#include "tests/support/file_contents.h"
#include "vetrasc/compiler.h"
#include "vetrasc/listing.h"
#include "vetrasc/vetrasc.h"

// Compiles each corpus script once through Compile and once through vetrasc_compile, and compares
// the outcomes as text. Read rebuilds a CompileResult from the C accessors and Describe prints
// both results the same way, so a mismatch shows up as a readable difference. Scripts that compile
// go on to be verified and listed through both interfaces. The deleters below let unique_ptr own
// what the C calls return.
static_assert(__cplusplus < 202002L, "the public headers are tested as C++17");

namespace vetrasc {
namespace {

// Frees the result on every way out of the test, including the early return of a failed ASSERT.
struct ResultFree {
  void operator()(vetrasc_result* result) const { vetrasc_result_free(result); }
};
struct StringFree {
  void operator()(char* text) const { vetrasc_string_free(text); }
};

// A result as text, one field after another, for one comparison.
std::string Describe(const CompileResult& result) {
  std::string text = result.succeeded ? "succeeded\n" : "failed\n";
  for (const Diagnostic& diagnostic : result.diagnostics) {
    text += "line " + std::to_string(diagnostic.line) + " at " + std::to_string(diagnostic.offset) +
            "+" + std::to_string(diagnostic.length) + ": " + diagnostic.message + "\n";
  }
  for (const StatementSpan& statement : result.statements) {
    text += "statement at " + std::to_string(statement.offset) + "+" +
            std::to_string(statement.length) + ", code " +
            std::to_string(statement.firstInstruction) + "+" +
            std::to_string(statement.instructionCount) + "\n";
  }
  for (const uint8_t byte : result.bytes) {
    // Two hex digits, the space and the NUL fill the 4 characters exactly.
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x ", byte);
    text += hex;
  }
  return text;
}

// What the C interface reads out of `result`.
CompileResult Read(const vetrasc_result* result) {
  CompileResult read;
  read.succeeded = vetrasc_result_succeeded(result) == 1;
  for (size_t i = 0; i < vetrasc_result_diagnostic_count(result); ++i) {
    // The message is copied into a std::string, which must not be built from NULL; the index stays
    // below the count, so a message is there.
    read.diagnostics.push_back(
        {vetrasc_result_diagnostic_line(result, i), vetrasc_result_diagnostic_message(result, i),
         vetrasc_result_diagnostic_offset(result, i), vetrasc_result_diagnostic_length(result, i)});
  }
  for (size_t i = 0; i < vetrasc_result_statement_count(result); ++i) {
    read.statements.push_back(
        {vetrasc_result_statement_offset(result, i), vetrasc_result_statement_length(result, i),
         static_cast<uint32_t>(vetrasc_result_statement_first_instruction(result, i)),
         static_cast<uint32_t>(vetrasc_result_statement_instruction_count(result, i))});
  }
  size_t size = 0;
  const unsigned char* bytes = vetrasc_result_bytes(result, &size);
  // A failed result gives NULL and size 0, which is an empty range and leaves read.bytes empty.
  read.bytes.assign(bytes, bytes + size);
  return read;
}

std::string Listing(const std::vector<uint8_t>& bytes, const std::string* script) {
  const std::unique_ptr<char, StringFree> listing(vetrasc_listing(
      bytes.data(), bytes.size(), script ? script->data() : nullptr, script ? script->size() : 0));
  // The text is copied into the returned string before unique_ptr frees it. A NULL listing becomes
  // a visible marker, so it fails the comparison instead of crashing it.
  return listing ? listing.get() : "(NULL)";
}

TEST(CorpusTest, CInterfaceGivesWhatCompileGives) {
  for (const std::filesystem::path& path : CorpusScripts()) {
    SCOPED_TRACE(path.filename().string());
    // value() throws when there are no contents, so an unreadable script fails the test rather
    // than passing as an empty one.
    const std::string text = FileContents(path).value();
    const CompileResult compiled = Compile(text);
    const std::unique_ptr<vetrasc_result, ResultFree> result(
        vetrasc_compile(text.data(), text.size()));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(Describe(Read(result.get())), Describe(compiled));
    // A failed script has no compiled file, so there is nothing to verify or list.
    if (!compiled.succeeded) continue;

    char reason[256];
    size_t offset = 1;
    EXPECT_EQ(vetrasc_verify_detailed(compiled.bytes.data(), compiled.bytes.size(), reason,
                                      sizeof reason, &offset),
              1)
        << reason;
    EXPECT_TRUE(Verify(compiled.bytes).ok);
    EXPECT_EQ(Listing(compiled.bytes, nullptr), FormatListing("", compiled.bytes));
    // The C call gets just the script's text, while FormatListing is handed the finished result as
    // well. Equal listings show that the C side arrives at the same statements on its own.
    EXPECT_EQ(Listing(compiled.bytes, &text), FormatListing("", compiled.bytes, text, compiled));
  }
}

}  // namespace
}  // namespace vetrasc
