// Feeds arbitrary text to the compiler. Whatever the text, the lexer must
// produce the reference tokens, and a compilation must either fail with
// well-formed diagnostics only, or succeed silently with a file that passes
// VerifyCompiledFile and carries the reference flags; and it must come out the
// same with a different arena block size, when a compiler object is reused and
// when the warnings' observer looks on, whose warnings must lie in the text,
// in source order, before the first diagnostic. The script model must hold
// the reference tokens and the parameters of the compiled file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/fixes.h"
#include "analysis/script_model.h"
#include "analysis/shown_diagnostics.h"
#include "analysis/warnings.h"
#include "compiler/lexer.h"
#include "compiler/script_compiler.h"
#include "format/compiled_file_reader.h"
#include "format/compiled_file_verifier.h"
#include "format/compiled_format.h"
#include "fuzz/abort.h"
#include "fuzz/reference_model.h"
#include "vetrasc/compiler.h"

namespace vetrasc {
namespace {

struct KnownMessage {
  const char* text;
  bool endsCompilation;  // nothing may be reported after it
};

// Every diagnostic the compiler has.
constexpr KnownMessage kKnownMessages[] = {
    {"Expected token ParamList", true},
    {"Invalid syntax in parameter list: Proper format: ParamList Var1, Var2, ...;", true},
    {"Too many user parameters are specified", true},
    {"Two parameters have the same name", true},
    {"Expected token Input", true},
    {"Expected token Output", true},
    {"Invalid input type", true},
    {"Expected semicolon at the end of the input type", true},
    {"Expected semicolon at the end of the output type", true},
    {"Expected token BeginScript", true},
    {"Expected semicolon at end of line", true},
    {"Unable to find matching parenthesis before end of line", false},
    {"Too many closing parenthesis", false},
    {"Invalid token", false},
    {"Invalid token found", false},
    {"Invalid left hand statement in assignment", false},
    {"Attempting to assign to a constant", false},
    {"Invalid variable found", false},
    {"Invalid matrix index", false},
    {"Expected ( after function name", false},
    {"There are too many constants in the script. Please try and reduce some, or increase the "
     "maximum constant count.",
     false},
    {"Expression is nested too deeply. Reduce the nesting of parentheses, unary minus signs and "
     "function calls",
     true},
    {"Unexpected end of script", true},
    {"Out of memory", false},
    {"Too deep of tree. Unable to process file. Either increase stack size or simplify line.",
     true},
    {"Script is too large. Either reduce the script size or increase the size of the bytecode "
     "buffers.",
     false},
    {"Unable to allocate memory for buffer!", true},
};

// Arena blocks of two nodes: many blocks and block-table growth on small inputs.
constexpr unsigned kTinyBlockShift = 1;

const KnownMessage* FindMessage(std::string_view message) {
  for (const KnownMessage& known : kKnownMessages) {
    if (known.text == message) return &known;
  }
  return nullptr;
}

// Checks each diagnostic as it is reported: a known message, on a line and at
// a place inside the text, and nothing after one that ends the compilation.
class DiagnosticCheck final : public DiagnosticSink {
 public:
  explicit DiagnosticCheck(std::string_view checkedText, int64_t textLineFeeds)
      : text(checkedText), lineFeeds(textLineFeeds) {}

  void Report(int64_t line, std::string_view message, size_t offset, size_t length) override {
    const std::string shown(message);
    const KnownMessage* known = FindMessage(message);
    if (known == nullptr) Abort("unknown diagnostic \"%s\"", shown.c_str());
    if (line < 0 || line > lineFeeds) {
      Abort("diagnostic \"%s\" on line %lld of a text with %lld line feeds", shown.c_str(),
            static_cast<long long>(line), static_cast<long long>(lineFeeds));
    }
    if (offset > text.size() || length > text.size() - offset) {
      Abort("diagnostic \"%s\" at %zu+%zu in a text of %zu bytes", shown.c_str(), offset, length,
            text.size());
    }
    if (ended) Abort("diagnostic \"%s\" after one that ends the compilation", shown.c_str());
    ended = known->endsCompilation;
    ++count;
  }

  uint32_t Count() const { return count; }

 private:
  std::string_view text;
  int64_t lineFeeds;
  uint32_t count = 0;
  bool ended = false;
};

CompileResult CompileWith(ScriptCompiler& compiler, std::string_view text, DiagnosticSink* sink) {
  CompileResult result;
  compiler.Compile(text, sink, true, result);
  return result;
}

// Drives the lexer on its own through the whole input, which it reads up to
// its first NUL, the end of `text`; each token's text is the start of what
// its place in the text holds.
void CheckTokens(std::string_view input, std::string_view text, int64_t lineFeeds,
                 const std::vector<ReferenceToken>& expected) {
  Lexer lexer;
  lexer.Reset(input);
  for (size_t i = 0; i < expected.size(); ++i) {
    const ReferenceToken& token = expected[i];
    if (!lexer.NextToken()) Abort("token %zu: the lexer ended early", i);
    if (lexer.CurrentKind() != token.kind || token.text != lexer.CurrentText() ||
        lexer.CurrentLine() != token.line) {
      Abort("token %zu: kind %d \"%s\" on line %lld, expected kind %d \"%s\" on line %d", i,
            static_cast<int>(lexer.CurrentKind()), lexer.CurrentText(),
            static_cast<long long>(lexer.CurrentLine()), static_cast<int>(token.kind),
            token.text.c_str(), token.line);
    }
    const size_t kept = std::min<size_t>(lexer.CurrentLength(), kMaxTokenLength);
    if (lexer.CurrentOffset() + lexer.CurrentLength() > text.size() ||
        text.substr(lexer.CurrentOffset(), kept) != lexer.CurrentText()) {
      Abort("token %zu: \"%s\" is not at %zu+%zu", i, lexer.CurrentText(), lexer.CurrentOffset(),
            lexer.CurrentLength());
    }
  }
  // At the end every call fails, leaving the last kind and an empty text.
  const TokenKind last = expected.empty() ? TokenKind::Invalid : expected.back().kind;
  for (int call = 0; call < 2; ++call) {
    if (lexer.NextToken()) Abort("a token after the end: \"%s\"", lexer.CurrentText());
    if (lexer.CurrentKind() != last || lexer.CurrentText()[0] != '\0' ||
        lexer.CurrentLine() != lineFeeds || lexer.CurrentOffset() != text.size() ||
        lexer.CurrentLength() != 0) {
      Abort("at the end: kind %d \"%s\" on line %lld at %zu+%zu",
            static_cast<int>(lexer.CurrentKind()), lexer.CurrentText(),
            static_cast<long long>(lexer.CurrentLine()), lexer.CurrentOffset(),
            lexer.CurrentLength());
    }
  }
}

// The flags of a verified file must be those the reference finds in its tokens.
void CheckFlags(const CompiledFile& file, const std::vector<ReferenceToken>& tokens) {
  std::vector<std::string> names;
  for (const CompiledParam& param : file.params) names.push_back(param.name);
  const uint32_t flags = file.flags.value_or(0);
  const uint32_t expected = ReferenceFlags(tokens, names);
  if (flags != expected) Abort("flags %u, expected %u", flags, expected);
}

// The source map covers the code exactly, in order, each span inside the text.
void CheckSourceMap(const CompileResult& result, const CompiledFile& file, std::string_view text) {
  uint32_t next = 0;
  size_t textEnd = 0;
  for (const StatementSpan& span : result.statements) {
    if (span.firstInstruction != next || span.offset < textEnd || span.length == 0 ||
        span.offset + span.length > text.size() || text[span.offset + span.length - 1] != ';') {
      Abort("statement at %zu+%zu with instructions %u+%u after instruction %u", span.offset,
            span.length, span.firstInstruction, span.instructionCount, next);
    }
    next += span.instructionCount;
    textEnd = span.offset + span.length;
  }
  if (next != file.code.size()) {
    Abort("the source map covers %u of %zu instructions", next, file.code.size());
  }
}

void CheckOutcome(const CompileResult& result, uint32_t diagnosticCount, std::string_view text,
                  const std::vector<ReferenceToken>& tokens) {
  if (result.succeeded != (diagnosticCount == 0)) {
    Abort("compilation %s with %u diagnostics", result.succeeded ? "succeeded" : "failed",
          diagnosticCount);
  }
  if (!result.succeeded) {
    if (!result.bytes.empty() || !result.statements.empty()) {
      Abort("a failed compilation handed out bytes or a source map");
    }
    return;
  }
  std::string error;
  if (!VerifyCompiledFile(result.bytes.data(), result.bytes.size(), &error)) {
    Abort("invalid compiled file: %s", error.c_str());
  }
  CompiledFile file;
  if (!ReadCompiledFile(result.bytes, file, nullptr)) Abort("a verified file does not read");
  CheckFlags(file, tokens);
  CheckSourceMap(result, file, text);
}

void CheckSame(const CompileResult& expected, const CompileResult& actual, const char* how) {
  const bool same = expected.succeeded == actual.succeeded && expected.bytes == actual.bytes &&
                    expected.statements.size() == actual.statements.size();
  if (!same) Abort("a compilation %s came out differently", how);
}

void CheckWarnings(const CompileResult& expected, const std::string& input, std::string_view text) {
  const CheckResult checked = CheckScript(input);
  if (checked.compile.succeeded != expected.succeeded || checked.compile.bytes != expected.bytes) {
    Abort("a compilation with the warnings' observer came out differently");
  }
  const std::vector<Diagnostic>& diagnostics = checked.compile.diagnostics;
  const size_t end = diagnostics.empty() ? text.size() : diagnostics[0].offset;
  size_t previous = 0;
  for (const Warning& warning : checked.warnings) {
    const std::string message = WarningMessage(warning, text);
    if (warning.offset < previous || warning.offset > end ||
        warning.length > end - warning.offset || message.empty()) {
      Abort("warning \"%s\" at %zu+%zu after %zu, before %zu", message.c_str(), warning.offset,
            warning.length, previous, end);
    }
    previous = warning.offset;
  }
}

void CheckModel(const CompileResult& expected, const std::string& input, std::string_view text,
                const std::vector<ReferenceToken>& reference) {
  const ScriptModel model(input);
  const std::vector<ScriptToken>& tokens = model.Tokens();
  if (tokens.size() != reference.size()) {
    Abort("the script model has %zu tokens, the reference %zu", tokens.size(), reference.size());
  }
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != reference[i].kind || TokenSource(text, tokens[i]) != reference[i].text) {
      Abort("token %zu of the script model is not the reference's", i);
    }
  }
  CompiledFile file;
  if (!expected.succeeded || !ReadCompiledFile(expected.bytes, file, nullptr)) return;
  bool same = model.Parameters().size() == file.params.size();
  for (size_t i = 0; same && i < file.params.size(); ++i) {
    same = model.Parameters()[i].name == file.params[i].name;
  }
  if (!same) Abort("the script model's parameters are not the compiled file's");
}

// The edits of a fix stay inside the text, in order, none over another.
void CheckFix(const Fix& fix, std::string_view text) {
  size_t after = 0;
  for (const TextEdit& edit : fix.edits) {
    if (edit.offset < after || edit.offset > text.size() ||
        edit.length > text.size() - edit.offset) {
      Abort("fix \"%s\": an edit at %zu+%zu after %zu", fix.title.c_str(), edit.offset, edit.length,
            after);
    }
    after = edit.offset + edit.length;
  }
}

// Every compiler message is shown once, in order, at its token: the first at
// a token as the error, those after it there as its notes; an error shown
// elsewhere only before its token, 0 bytes long. Hints stay in the text.
void CheckShown(const std::string& input, std::string_view text) {
  const CompileResult plain = Compile(input);
  DiagnosticGroups groups;
  const CheckResult checked = CheckScript(input, &groups);
  size_t i = 0;
  const auto check = [&](const ShownMessage& shown, bool error) {
    if (shown.token.offset > text.size() || shown.shown.offset > shown.token.offset) {
      Abort("\"%s\" shown at %zu for %zu", shown.message.c_str(), shown.shown.offset,
            shown.token.offset);
    }
    if (!shown.fromCompiler) return;
    if (i == plain.diagnostics.size()) Abort("more messages shown than the compiler gave");
    const Diagnostic& d = plain.diagnostics[i];
    const bool follows = i > 0 && plain.diagnostics[i - 1].offset == d.offset &&
                         plain.diagnostics[i - 1].length == d.length;
    const bool moved = shown.shown != shown.token;
    const bool asGiven = shown.message == d.message && shown.line == d.line &&
                         shown.token.offset == d.offset && shown.token.length == d.length;
    if (!asGiven || error == follows || (moved && (follows || shown.shown.length != 0))) {
      Abort("message %zu, \"%s\", is not shown as the compiler gave it", i, d.message.c_str());
    }
    ++i;
  };
  for (const DiagnosticGroup& group : groups.Groups()) {
    check(group.error, true);
    for (const ShownMessage& note : group.notes) check(note, false);
    for (const Fix& fix : ErrorFixes(group)) CheckFix(fix, text);
  }
  if (i != plain.diagnostics.size()) {
    Abort("%zu of %zu messages shown", i, plain.diagnostics.size());
  }
  const ScriptModel model(input);
  for (const Warning& warning : checked.warnings) {
    for (const Fix& fix : WarningFixes(warning, input, model)) CheckFix(fix, text);
  }
}

int64_t CountLineFeeds(std::string_view text) {
  return static_cast<int64_t>(std::count(text.begin(), text.end(), '\n'));
}

// The whole check of one input.
void CompileAndCheck(const uint8_t* data, size_t size) {
  // The text ends at its first NUL, as a script file's does.
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string_view text(input.c_str());
  const int64_t lineFeeds = CountLineFeeds(text);
  const std::vector<ReferenceToken> tokens = ReferenceTokens(input.c_str());
  CheckTokens(input, text, lineFeeds, tokens);

  ScriptCompiler compiler;
  DiagnosticCheck check(text, lineFeeds);
  const CompileResult first = CompileWith(compiler, input, &check);
  CheckOutcome(first, check.Count(), text, tokens);

  ScriptCompiler tiny(kTinyBlockShift);
  CheckSame(first, CompileWith(tiny, input, nullptr), "with tiny arena blocks");
  CheckSame(first, CompileWith(compiler, input, nullptr), "by a reused compiler");
  CheckWarnings(first, input, text);
  CheckModel(first, input, text, tokens);
  CheckShown(input, text);
}

}  // namespace
}  // namespace vetrasc

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vetrasc::CompileAndCheck(data, size);
  return 0;
}
