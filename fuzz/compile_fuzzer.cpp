// Feeds arbitrary text to the compiler. Whatever the text, the lexer must
// produce the reference tokens, and a compilation must either fail with
// well-formed diagnostics only, or succeed silently with a file that passes
// VerifyCompiledFile and carries the reference flags; and it must come out the
// same with a different arena block size and when a compiler object is reused.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "compiler/compiled_format.h"
#include "compiler/script_compiler.h"
#include "fuzz/reference_model.h"
#include "tests/support/compiled_file_verifier.h"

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

constexpr char kDiagnosticFormat[] = "Line %d: %s";
// Arena blocks of two nodes: many blocks and block-table growth on small inputs.
constexpr unsigned kTinyBlockShift = 1;
// Stands in outSize to show that a failed compilation left it alone.
constexpr uint32_t kUntouchedSize = 0xDEADBEEF;

// What the diagnostic callback checks against; it is handed no context.
struct DiagnosticCheck {
  int32_t lineFeeds = 0;
  uint32_t count = 0;
  bool ended = false;
};
DiagnosticCheck check;

[[noreturn]] __attribute__((format(printf, 1, 2))) void Abort(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::fputs("compile_fuzzer: ", stderr);
  std::vfprintf(stderr, format, arguments);
  std::fputc('\n', stderr);
  va_end(arguments);
  std::abort();
}

const KnownMessage* FindMessage(const char* message) {
  for (const KnownMessage& known : kKnownMessages) {
    if (std::strcmp(known.text, message) == 0) return &known;
  }
  return nullptr;
}

void CheckDiagnostic(const char* format, ...) {
  if (std::strcmp(format, kDiagnosticFormat) != 0) Abort("diagnostic format \"%s\"", format);
  va_list arguments;
  va_start(arguments, format);
  const int line = va_arg(arguments, int);
  const char* message = va_arg(arguments, const char*);
  va_end(arguments);
  const KnownMessage* known = FindMessage(message);
  if (known == nullptr) Abort("unknown diagnostic \"%s\"", message);
  if (line < 0 || line > check.lineFeeds) {
    Abort("diagnostic \"%s\" on line %d of a text with %d line feeds", message, line,
          check.lineFeeds);
  }
  if (check.ended) Abort("diagnostic \"%s\" after one that ends the compilation", message);
  check.ended = known->endsCompilation;
  ++check.count;
}

struct Outcome {
  bool ok;
  std::unique_ptr<uint8_t[]> bytes;
  uint32_t size = kUntouchedSize;
};

Outcome CompileWith(ScriptCompiler& compiler, const char* text, DiagnosticCallback callback) {
  Outcome outcome;
  outcome.ok = compiler.Compile(text, callback, outcome.bytes, outcome.size);
  return outcome;
}

// Drives the compiler's lexer on its own through the whole text.
void CheckTokens(const char* text, const std::vector<ReferenceToken>& expected) {
  ScriptCompiler lexer;
  lexer.Reset(text, nullptr);
  for (size_t i = 0; i < expected.size(); ++i) {
    const ReferenceToken& token = expected[i];
    if (!lexer.NextToken()) Abort("token %zu: the lexer ended early", i);
    if (lexer.CurrentKind() != token.kind || token.text != lexer.CurrentText() ||
        lexer.CurrentLine() != token.line) {
      Abort("token %zu: kind %d \"%s\" on line %d, expected kind %d \"%s\" on line %d", i,
            static_cast<int>(lexer.CurrentKind()), lexer.CurrentText(), lexer.CurrentLine(),
            static_cast<int>(token.kind), token.text.c_str(), token.line);
    }
  }
  // At the end every call fails, leaving the last kind and an empty text.
  const TokenKind last = expected.empty() ? TokenKind::Invalid : expected.back().kind;
  for (int call = 0; call < 2; ++call) {
    if (lexer.NextToken()) Abort("a token after the end: \"%s\"", lexer.CurrentText());
    if (lexer.CurrentKind() != last || lexer.CurrentText()[0] != '\0' ||
        lexer.CurrentLine() != check.lineFeeds) {
      Abort("at the end: kind %d \"%s\" on line %d", static_cast<int>(lexer.CurrentKind()),
            lexer.CurrentText(), lexer.CurrentLine());
    }
  }
}

uint32_t ReadU32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The flags of a verified file must be those the reference finds in its tokens.
void CheckFlags(const uint8_t* bytes, const std::vector<ReferenceToken>& tokens) {
  std::vector<std::string> names;
  const char* name = reinterpret_cast<const char*>(bytes + kParamNamesOffset);
  for (uint8_t i = 0; i < bytes[kParamCountOffset]; ++i, name += names.back().size() + 1) {
    names.emplace_back(name);
  }
  const uint32_t paramBlockSize = ReadU32(bytes + kParamBlockSizeOffset);
  // The block size counts from the parameter count; input and output follow it.
  const uint32_t flags = ReadU32(bytes + kParamCountOffset + paramBlockSize + 8);
  const uint32_t expected = ReferenceFlags(tokens, names);
  if (flags != expected) Abort("flags %u, expected %u", flags, expected);
}

void CheckOutcome(const Outcome& outcome, const std::vector<ReferenceToken>& tokens) {
  if (outcome.ok != (check.count == 0)) {
    Abort("compilation %s with %u diagnostics", outcome.ok ? "succeeded" : "failed", check.count);
  }
  if (!outcome.ok) {
    // Only a failed copy sets the size, and that needs memory to run out.
    if (outcome.bytes || outcome.size != kUntouchedSize) {
      Abort("a failed compilation handed out bytes");
    }
    return;
  }
  if (!outcome.bytes) Abort("a successful compilation handed out no bytes");
  std::string error;
  if (!VerifyCompiledFile(outcome.bytes.get(), outcome.size, &error)) {
    Abort("invalid compiled file: %s", error.c_str());
  }
  CheckFlags(outcome.bytes.get(), tokens);
}

void CheckSame(const Outcome& expected, const Outcome& actual, const char* how) {
  const bool same =
      expected.ok == actual.ok && expected.size == actual.size &&
      (!expected.ok || std::memcmp(expected.bytes.get(), actual.bytes.get(), expected.size) == 0);
  if (!same) Abort("a compilation %s came out differently", how);
}

int32_t CountLineFeeds(const char* text) {
  int32_t count = 0;
  for (; *text != '\0'; ++text) count += *text == '\n';
  return count;
}

// The whole check of one input.
void CompileAndCheck(const uint8_t* data, size_t size) {
  // The text ends at its first NUL, as a script file's does.
  const std::string input(reinterpret_cast<const char*>(data), size);
  const char* text = input.c_str();
  check = DiagnosticCheck{CountLineFeeds(text)};
  const std::vector<ReferenceToken> tokens = ReferenceTokens(text);
  CheckTokens(text, tokens);

  ScriptCompiler compiler;
  const Outcome first = CompileWith(compiler, text, CheckDiagnostic);
  CheckOutcome(first, tokens);

  ScriptCompiler tiny(kTinyBlockShift);
  CheckSame(first, CompileWith(tiny, text, nullptr), "with tiny arena blocks");
  CheckSame(first, CompileWith(compiler, text, nullptr), "by a reused compiler");
}

}  // namespace
}  // namespace vetrasc

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vetrasc::CompileAndCheck(data, size);
  return 0;
}
