// Warnings, judged from what the parser tells a SyntaxObserver, the
// compiler's own name lookups and the compiled file.
//
// What Warning::detail and extra hold, by kind:
//   matrix-name            detail: the register the name gives
//   split-name             detail: parameters in the run
//   hidden-parameter       detail: HiddenBy; extra: the register or function
//   assign-input           detail: the register assigned
//   no-effect              detail: the StatementForm
//   comparison-precedence  detail: the comparison's TokenKind; extra: the "+" or "-"'s
//   near-limit             detail: the limit; extra: how much of it is used
#include "analysis/warnings.h"

#include <algorithm>
#include <string>
#include <utility>

#include "analysis/diagnostic_presenter.h"
#include "analysis/observer_pair.h"
#include "analysis/quoted.h"
#include "compiler/lexer.h"
#include "compiler/syntax_observer.h"
#include "format/compiled_file_reader.h"
#include "format/compiled_format.h"
#include "format/lister.h"
#include "vocabulary/ascii.h"
#include "vocabulary/name_lookup.h"
#include "vocabulary/token_text.h"

namespace vetrasc {
namespace {

// What keeps a parameter's name from meaning the parameter, or what it hides.
enum class HiddenBy : uint32_t { Builtin, InvalidMatrix, Function };

// Fewer constants or bytes left than this earn a near-limit warning.
constexpr uint32_t kConstantsLeftToWarn = 2;
constexpr uint32_t kBytesLeftToWarn = 512;

struct DeclaredParameter {
  TextSpan token;
  bool hidden = false;  // by a built-in name: the body can never name it
  bool used = false;
};

// "Mat" and two digits 0 to 3: the only spelling of a matrix name that says
// which register it is.
bool IsPlainMatrixName(std::string_view name) {
  const auto digitBelow = [](char c, uint32_t bound) {
    return c >= '0' && static_cast<uint32_t>(c - '0') < bound;
  };
  return name.size() == 5 && FoldCase(static_cast<unsigned char>(name[0])) == 'm' &&
         FoldCase(static_cast<unsigned char>(name[1])) == 'a' &&
         FoldCase(static_cast<unsigned char>(name[2])) == 't' && digitBelow(name[3], kMatrixRows) &&
         digitBelow(name[4], kMatrixColumns);
}

bool IsSymbolName(std::string_view name) {
  return !IsLetter(static_cast<unsigned char>(name[0]));
}

class WarningFinder final : public SyntaxObserver {
 public:
  explicit WarningFinder(std::string_view script) : text(script) {}

  // What the name would be without the parameters says what the parameter
  // loses to (a built-in or matrix name) or wins over (a function).
  void Parameter(std::string_view name, TextSpan token) override {
    DeclaredParameter& parameter = parameters.emplace_back(DeclaredParameter{token});
    const NameMeaning meaning = ResolveName(name, {});
    switch (meaning.kind) {
      case NameKind::Builtin:
      case NameKind::Matrix:
        parameter.hidden = true;
        return Add(WarningKind::HiddenParameter, token, static_cast<uint32_t>(HiddenBy::Builtin),
                   meaning.reg);
      case NameKind::BadMatrix:
        parameter.hidden = true;
        return Add(WarningKind::HiddenParameter, token,
                   static_cast<uint32_t>(HiddenBy::InvalidMatrix));
      case NameKind::Function:
        return Add(WarningKind::HiddenParameter, token, static_cast<uint32_t>(HiddenBy::Function),
                   meaning.function);
      case NameKind::Parameter:
      case NameKind::Unknown:
        return;
    }
  }

  void Name(uint8_t reg, TextSpan token) override {
    if (reg >= kFirstParamRegister && reg < kFirstParamRegister + parameters.size()) {
      parameters[reg - kFirstParamRegister].used = true;
    } else if (reg >= kFirstMatrixRegister && reg <= kLastMatrixRegister &&
               !IsPlainMatrixName(Text(token))) {
      Add(WarningKind::MatrixName, token, reg);
    }
  }

  void Assignment(uint8_t target, TextSpan name) override {
    lastAssignment = name.offset;
    assigned = true;
    if (target == kRegisterTime || target == kRegisterElapsed ||
        (target >= kRegisterLevelOffsetX && target <= kRegisterLevelOffsetZ)) {
      Add(WarningKind::AssignInput, name, target);
    }
  }

  void AfterComparison(TokenKind comparison, TokenKind additive, TextSpan token,
                       const ComparisonGrouping&) override {
    Add(WarningKind::ComparisonPrecedence, token, static_cast<uint32_t>(comparison),
        static_cast<uint32_t>(additive));
  }

  // Its assignments, nested ones included, were told before it.
  void Statement(StatementForm form, TextSpan statement) override {
    const bool assigns = assigned && lastAssignment >= statement.offset;
    if (form != StatementForm::Assignment && !assigns) {
      Add(WarningKind::NoEffect, statement, static_cast<uint32_t>(form));
    }
  }

  void BodyEnd(TextSpan token) override {
    end = token;
    afterEnd = true;
  }

  // The compiler tells the tokens after "EndScript" once it is done.
  void Token(TokenKind, TextSpan token) override {
    if (!afterEnd) return;
    Add(WarningKind::AfterEnd, token);
    afterEnd = false;
  }

  // The warnings that need the whole script, then all of them in source order.
  std::vector<Warning> Finish(const CompileResult& result) {
    AddSplitNames();
    if (result.succeeded) {
      AddUnusedParameters();
      AddNearLimits(result.bytes);
    }
    std::stable_sort(warnings.begin(), warnings.end(),
                     [](const Warning& a, const Warning& b) { return a.offset < b.offset; });
    return std::move(warnings);
  }

 private:
  std::string_view Text(TextSpan span) const { return text.substr(span.offset, span.length); }

  void Add(WarningKind kind, TextSpan span, uint32_t detail = 0, uint32_t extra = 0) {
    warnings.push_back({kind, detail, extra, span.offset, span.length});
  }

  // A run is parameters whose tokens touch: one word the lexer split.
  void AddSplitNames() {
    for (size_t first = 0; first < parameters.size();) {
      size_t last = first;
      bool symbol = IsSymbolName(Text(parameters[first].token));
      while (last + 1 < parameters.size() &&
             Touch(parameters[last].token, parameters[last + 1].token)) {
        ++last;
        symbol = symbol || IsSymbolName(Text(parameters[last].token));
      }
      if (symbol) {
        const TextSpan& a = parameters[first].token;
        const TextSpan& b = parameters[last].token;
        Add(WarningKind::SplitName, {a.offset, b.offset + b.length - a.offset},
            static_cast<uint32_t>(last - first + 1));
      }
      first = last + 1;
    }
  }

  static bool Touch(const TextSpan& a, const TextSpan& b) {
    return a.offset + a.length == b.offset;
  }

  void AddUnusedParameters() {
    for (const DeclaredParameter& parameter : parameters) {
      if (!parameter.used && !parameter.hidden) Add(WarningKind::UnusedParameter, parameter.token);
    }
  }

  void AddNearLimits(const std::vector<uint8_t>& bytes) {
    CompiledFile file;
    ReadCompiledFile(bytes, file, nullptr);
    const uint32_t constants = file.constantCount.value_or(0);
    if (constants + kConstantsLeftToWarn >= kMaxConstants) {
      Add(WarningKind::NearLimit, end, kMaxConstants, constants);
    }
    const auto size = static_cast<uint32_t>(bytes.size());
    if (size + kBytesLeftToWarn >= kMaxBytecodeSize) {
      Add(WarningKind::NearLimit, end, kMaxBytecodeSize, size);
    }
  }

  std::string_view text;
  std::vector<DeclaredParameter> parameters;
  std::vector<Warning> warnings;
  TextSpan end;
  bool afterEnd = false;  // the next token is the first after "EndScript"
  size_t lastAssignment = 0;
  bool assigned = false;
};

// Remembers where the first compiler message is and passes every one on.
class FirstDiagnostic final : public ShownDiagnosticSink {
 public:
  explicit FirstDiagnostic(ShownDiagnosticSink* sink) : next(sink) {}

  void Show(const ShownDiagnostic& diagnostic) override {
    if (diagnostic.fromCompiler) Note(diagnostic.token.offset);
    next->Show(diagnostic);
  }

  void Note(size_t offset) {
    if (!seen) first = offset;
    seen = true;
  }

  /// Only warnings that end before the first diagnostic are about text the
  /// compiler accepted.
  void DropFrom(std::vector<Warning>& warnings) const {
    if (!seen) return;
    std::erase_if(warnings, [this](const Warning& w) { return w.offset + w.length > first; });
  }

 private:
  ShownDiagnosticSink* next;
  bool seen = false;
  size_t first = 0;
};

std::string BuiltinRegisterName(uint32_t reg) {
  return RegisterName(CompiledFile{}, static_cast<uint8_t>(reg));
}

// "'my_speed' declares 3 parameters: 'my', '_', 'speed'"
std::string SplitNameMessage(const Warning& w, std::string_view run) {
  if (w.detail == 1) return Quoted(run) + " declares a parameter named by a symbol character";
  std::string message = Quoted(run) + " declares " + std::to_string(w.detail) + " parameters: ";
  Lexer lexer;
  lexer.Reset(run);
  for (const char* separator = ""; lexer.NextToken(); separator = ", ") {
    message += separator + Quoted(run.substr(lexer.CurrentOffset(), lexer.CurrentLength()));
  }
  return message;
}

std::string HiddenParameterMessage(const Warning& w, std::string_view name) {
  const std::string quoted = Quoted(name);
  switch (static_cast<HiddenBy>(w.detail)) {
    case HiddenBy::Builtin:
      return "parameter " + quoted + " is hidden: " + quoted + " names " +
             BuiltinRegisterName(w.extra);
    case HiddenBy::InvalidMatrix:
      return "parameter " + quoted + " is hidden: " + quoted +
             " is a matrix name with an invalid index";
    case HiddenBy::Function:
      break;
  }
  return "parameter " + quoted + " hides the function " + kFunctionNames[w.extra] + ": " + quoted +
         " names the parameter, not the function";
}

std::string ComparisonMessage(const Warning& w) {
  const std::string comparison = TokenText(static_cast<TokenKind>(w.detail));
  const std::string additive = TokenText(static_cast<TokenKind>(w.extra));
  return "'" + additive + "' applies to the result of '" + comparison + "': a " + comparison +
         " b " + additive + " c groups as (a " + comparison + " b) " + additive + " c";
}

std::string NearLimitMessage(const Warning& w) {
  const std::string used = std::to_string(w.extra);
  const std::string left = std::to_string(w.detail - w.extra);
  if (w.detail == kMaxConstants) {
    return used + " of the " + std::to_string(w.detail) + " constants are used: " + left + " left";
  }
  return "the compiled file takes " + used + " of " + std::to_string(w.detail) + " bytes: " + left +
         " left";
}

}  // namespace

std::optional<WarningKind> FindWarning(std::string_view name) {
  for (const WarningInfo& info : kWarningInfo) {
    if (name == info.name) return info.kind;
  }
  return std::nullopt;
}

CheckResult CheckScript(std::string_view text, ShownDiagnosticSink* errors) {
  text = text.substr(0, text.find('\0'));
  WarningFinder finder(text);
  FirstDiagnostic first(errors);
  CompileOptions options;
  options.sourceMap = false;
  options.syntax = &finder;
  CheckResult result;
  if (errors == nullptr) {
    result.compile = Compile(text, options);
    if (!result.compile.diagnostics.empty()) first.Note(result.compile.diagnostics[0].offset);
  } else {
    DiagnosticPresenter presenter(text, first);
    ObserverPair both(finder, presenter);
    options.diagnostics = &presenter;
    options.syntax = &both;
    result.compile = Compile(text, options);
  }
  result.warnings = finder.Finish(result.compile);
  first.DropFrom(result.warnings);
  return result;
}

std::string WarningMessage(const Warning& w, std::string_view text) {
  text = text.substr(0, text.find('\0'));
  const std::string_view subject = text.substr(std::min(w.offset, text.size()), w.length);
  switch (w.kind) {
    case WarningKind::MatrixName:
      return Quoted(subject) + " names " + BuiltinRegisterName(w.detail);
    case WarningKind::SplitName:
      return SplitNameMessage(w, subject);
    case WarningKind::HiddenParameter:
      return HiddenParameterMessage(w, subject);
    case WarningKind::UnusedParameter:
      return "parameter " + Quoted(subject) + " is never used";
    case WarningKind::AssignInput:
      return "assignment to " + BuiltinRegisterName(w.detail) +
             " changes an input for the statements after it";
    case WarningKind::NoEffect:
      return static_cast<StatementForm>(w.detail) == StatementForm::Operand
                 ? "statement has no effect: it is only a name or a number"
                 : "statement has no effect: its value is discarded";
    case WarningKind::ComparisonPrecedence:
      return ComparisonMessage(w);
    case WarningKind::AfterEnd:
      return "text after EndScript is ignored";
    case WarningKind::NearLimit:
      return NearLimitMessage(w);
  }
  return {};
}

}  // namespace vetrasc
