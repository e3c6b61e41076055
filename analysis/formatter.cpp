#include "analysis/formatter.h"

#include <algorithm>
#include <span>
#include <string>

#include "analysis/script_model.h"
#include "analysis/script_printer.h"
#include "compiler/compile.h"
#include "vocabulary/ascii.h"
#include "vocabulary/functions.h"
#include "vocabulary/name_lookup.h"
#include "vocabulary/registers.h"
#include "vocabulary/token_text.h"

namespace vetrasc {
namespace {

size_t End(TextSpan span) {
  return span.offset + span.length;
}

bool SameMeaning(const NameMeaning& a, const NameMeaning& b) {
  return a.kind == b.kind && a.reg == b.reg && a.function == b.function;
}

std::string_view BuiltinName(uint8_t reg) {
  for (const NamedRegister& named : kBuiltinRegisters) {
    if (named.reg == reg) return named.name;
  }
  return {};
}

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return IsDigit(static_cast<unsigned char>(c)); });
}

// The language's own spelling of the name `written`, which stands for
// `meaning`. A matrix name has its "Mat" so when digits follow; one with
// letters after it, as Material, is a word of the author's.
std::string CanonicalName(std::string_view written, const NameMeaning& meaning) {
  switch (meaning.kind) {
    case NameKind::Builtin:
      return std::string(BuiltinName(meaning.reg));
    case NameKind::Matrix: {
      const std::string_view index = written.substr(std::size(kMatrixPrefix) - 1);
      return AllDigits(index) ? kMatrixPrefix + std::string(index) : std::string(written);
    }
    case NameKind::Function:
      return kFunctionNames[meaning.function];
    default:
      return std::string(written);
  }
}

// Lays the model's tokens and comments out through the printer, and keeps
// where each token ends in the script and in the output.
class Layout {
 public:
  Layout(std::string_view script, const ScriptModel& scriptModel)
      : text(script), model(scriptModel) {
    for (const ScriptParameter& parameter : model.Parameters()) names.push_back(parameter.name);
  }

  FormatResult Run() {
    for (size_t i = 0; i < model.Tokens().size(); ++i) {
      const ScriptToken& token = model.Tokens()[i];
      CommentsBefore(token.span.offset);
      if (Gap(token.span.offset) >= 2) printer.BlankLine();
      Print(token, i);
      if (token.kind == TokenKind::EndScript) break;
    }
    printer.Rest(text.substr(inEnd));
    FormatResult result;
    result.formatted = true;
    result.edits = std::move(edits);
    result.text = printer.Take();
    return result;
  }

 private:
  // The line feeds between the last thing printed and `offset`.
  size_t Gap(size_t offset) const {
    return static_cast<size_t>(std::count(text.begin() + static_cast<ptrdiff_t>(elementEnd),
                                          text.begin() + static_cast<ptrdiff_t>(offset), '\n'));
  }

  void CommentsBefore(size_t offset) {
    const std::vector<TextSpan>& comments = model.Comments();
    for (; comment < comments.size() && comments[comment].offset < offset; ++comment) {
      const TextSpan span = comments[comment];
      const size_t lineFeeds = Gap(span.offset);
      if (lineFeeds >= 2) printer.BlankLine();
      printer.Comment(CommentText(span), lineFeeds == 0 && elementEnd > 0);
      elementEnd = End(span);
    }
  }

  // Parameters get a comma between them, but names the script declares in
  // one word, as "my_var", stay one word.
  // A comment without the carriage returns it ends in: they end its line, as
  // editors count lines, and the line ends in a line feed now.
  std::string_view CommentText(TextSpan span) const {
    std::string_view kept = text.substr(span.offset, span.length);
    while (kept.ends_with('\r')) kept.remove_suffix(1);
    return kept;
  }

  void Print(const ScriptToken& token, size_t index) {
    const std::string spelling = Spelling(token);
    const ScriptToken* before = index > 0 ? &model.Tokens()[index - 1] : nullptr;
    const bool afterParameter = token.role == TokenRole::Parameter && before != nullptr &&
                                before->role == TokenRole::Parameter;
    size_t start = 0;
    if (afterParameter && End(before->span) == token.span.offset) {
      start = printer.Glued(token.kind, spelling);
    } else {
      if (afterParameter) printer.Token(TokenKind::Comma, TokenText(TokenKind::Comma));
      start = printer.Token(token.kind, spelling);
    }
    AddEdit(start + spelling.size(), End(token.span));
    elementEnd = End(token.span);
  }

  std::string Spelling(const ScriptToken& token) const {
    const std::string_view written = text.substr(token.span.offset, token.span.length);
    if (token.kind == TokenKind::Number) return std::string(written);
    if (token.kind != TokenKind::Identifier) return TokenText(token.kind);
    if (token.role != TokenRole::Name) return std::string(written);
    std::string canonical = CanonicalName(written, token.meaning);
    const std::string_view kept(canonical.data(), std::min<size_t>(canonical.size(), kMaxTokenLength));
    if (!SameMeaning(ResolveName(kept, names), token.meaning)) return std::string(written);
    return canonical;
  }

  // The script up to `scriptEnd` became the output up to `outputEnd`: the
  // change since the last token, without what the two have in common at
  // either end.
  void AddEdit(size_t outputEnd, size_t scriptEnd) {
    const std::string_view before = text.substr(inEnd, scriptEnd - inEnd);
    const std::string_view after = std::string_view(printer.Text()).substr(outEnd, outputEnd - outEnd);
    inEnd = scriptEnd;
    outEnd = outputEnd;
    if (before == after) return;
    const size_t prefix = static_cast<size_t>(
        std::mismatch(before.begin(), before.end(), after.begin(), after.end()).first -
        before.begin());
    const size_t suffix = static_cast<size_t>(
        std::mismatch(before.rbegin(), before.rend() - static_cast<ptrdiff_t>(prefix),
                      after.rbegin(), after.rend() - static_cast<ptrdiff_t>(prefix))
            .first -
        before.rbegin());
    edits.push_back({scriptEnd - before.size() + prefix, before.size() - prefix - suffix,
                     std::string(after.substr(prefix, after.size() - prefix - suffix))});
  }

  std::string_view text;
  const ScriptModel& model;
  std::vector<std::string_view> names;
  ScriptPrinter printer;
  std::vector<FormatEdit> edits;
  size_t comment = 0;     // the next comment to print, in the model's list
  size_t elementEnd = 0;  // where the last token or comment printed ends in the script
  size_t inEnd = 0;       // where the last token printed ends in the script
  size_t outEnd = 0;      // and in the output
};

FormatResult Unchanged(std::string_view text, std::vector<Diagnostic> errors) {
  FormatResult result;
  result.errors = std::move(errors);
  result.text = std::string(text);
  return result;
}

}  // namespace

FormatResult FormatScript(std::string_view text, DiagnosticSink* errors) {
  CompileOptions options;
  options.diagnostics = errors;
  options.sourceMap = false;
  CompileResult compiled = Compile(text, options);
  if (!compiled.succeeded) return Unchanged(text, std::move(compiled.diagnostics));
  const ScriptModel model(text);
  if (!model.Complete()) {
    Diagnostic tooLong;
    tooLong.message = "The script has more than " + std::to_string(kMaxModelEntries) +
                      " tokens and comments, more than the formatter reads";
    if (errors == nullptr) return Unchanged(text, {tooLong});
    errors->Report(tooLong.line, tooLong.message, tooLong.offset, tooLong.length);
    return Unchanged(text, {});
  }
  return Layout(text, model).Run();
}

}  // namespace vetrasc
