/*
 * Builds the script model by compiling the text once with an observer attached, then answers
 * questions about byte offsets from what was kept. During the compile the observer appends tokens,
 * comments, parameters, constants and comparisons, and marks a token's role when the parser
 * reports on it. Sections and the meanings of names are worked out afterwards, since they need the
 * complete parameter list. The lookups rely on tokens and comments being in text order.
 */
#include "analysis/script_model.h"

#include <algorithm>
#include <iterator>

#include "compiler/compile.h"
#include "vocabulary/registers.h"
#include "vocabulary/token_text.h"

namespace vetrasc {
namespace {

// ScriptSection names the sections in the order of kSectionKeywords, after None.
static_assert(static_cast<size_t>(ScriptSection::End) == std::size(kSectionKeywords));

// Any other kind leaves the section as it was. The + 1 skips None, so the keyword at index 0 opens
// UserParams.
ScriptSection SectionOpenedBy(TokenKind kind, ScriptSection current) {
  for (size_t i = 0; i < std::size(kSectionKeywords); ++i) {
    if (kSectionKeywords[i] == kind) return static_cast<ScriptSection>(i + 1);
  }
  return current;
}

size_t End(TextSpan span) {
  return span.offset + span.length;
}

// The model wants what the compiler reads, not what it reports.
class Silence final : public DiagnosticSink {
 public:
  void Report(int64_t, std::string_view, size_t, size_t) override {}
};

}  // namespace

// Keeps what the compiler tells, up to kMaxModelEntries tokens and comments.
class ScriptModel::Builder final : public SyntaxObserver {
 public:
  explicit Builder(ScriptModel& built) : model(built) {}

  void Token(TokenKind kind, TextSpan token) override {
    // Tokens and comments share one limit; past it the compile goes on, but nothing more of either
    // is stored.
    if (!Room()) return;
    ScriptToken& told = model.tokens.emplace_back();
    told.span = token;
    told.kind = kind;
  }

  void Comment(TextSpan comment) override {
    if (Room()) model.comments.push_back(comment);
  }

  void Parameter(std::string_view name, TextSpan token) override {
    // Parameters are stored even when the token limit is reached, so an index here stays the order
    // of declaration. The empty meaning is filled in by Finish.
    model.parameters.push_back({std::string(name), token, {}});
    Mark(token, TokenRole::Parameter, model.parameters.size() - 1);
  }

  void AfterComparison(TokenKind, TokenKind, TextSpan token,
                       const ComparisonGrouping& grouping) override {
    if (model.complete) model.comparisons.push_back({token, grouping});
  }

  // The pool grows by one register at a time, in order of first use.
  void Constant(float value, int reg, TextSpan literal) override {
    if (reg < 0) return Mark(literal, TokenRole::PastPool, 0);
    // With two constants pooled, a literal given kFirstConstantRegister + 2 has place 2 and is
    // appended. A literal that shares an earlier register has a smaller place and is only marked.
    const auto place = static_cast<size_t>(reg - kFirstConstantRegister);
    if (place == model.constants.size()) model.constants.push_back(value);
    Mark(literal, TokenRole::Constant, place);
  }

 private:
  bool Room() {
    if (model.tokens.size() + model.comments.size() < kMaxModelEntries) return true;
    model.complete = false;
    return false;
  }

  // The parser tells of the token it stands on, the last one told.
  void Mark(TextSpan token, TokenRole role, size_t value) {
    // When Room turned the token away, the last one stored is an older token at another offset;
    // without this test it would get the wrong role.
    if (model.tokens.empty() || model.tokens.back().span.offset != token.offset) return;
    model.tokens.back().role = role;
    // Parameter indexes and pool places have to fit in a byte.
    model.tokens.back().value = static_cast<uint8_t>(value);
  }

  ScriptModel& model;
};

ScriptModel::ScriptModel(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  Builder builder(*this);
  Silence silence;
  CompileOptions options;
  options.diagnostics = &silence;
  options.sourceMap = false;
  options.syntax = &builder;
  // The result is ignored on purpose: a script that fails to compile still leaves its tokens for
  // the model.
  Compile(text, options);
  Finish(text);
}

void ScriptModel::Finish(std::string_view text) {
  std::vector<std::string_view> names;
  // These views point into the strings of `parameters`, so that vector must not grow or shrink
  // while `names` is in use.
  for (const ScriptParameter& parameter : parameters) names.push_back(parameter.name);
  for (ScriptParameter& parameter : parameters) {
    // A declared name may mean something else in the statements, such as a built-in register, so
    // it is looked up like any other name.
    parameter.meaning = ResolveName(parameter.name, names);
  }
  // FindSections reads the section that PlaceTokens writes into each token, so it has to run
  // second.
  PlaceTokens(text, names);
  FindSections();
}

// Where the parser read the script, the last section keyword is where it
// stood; past where it stopped, the keywords still say where the author is.
void ScriptModel::PlaceTokens(std::string_view text, std::span<const std::string_view> names) {
  ScriptSection section = ScriptSection::None;
  bool declarationOpen = false;
  for (ScriptToken& token : tokens) {
    const ScriptSection opened = SectionOpenedBy(token.kind, section);
    // Entering a header section arms the flag and the first ";" clears it, so a second ";" in the
    // same section gets no role. Entering the body disarms it, which leaves the statements'
    // semicolons alone.
    if (opened != section) declarationOpen = IsDeclaration(opened);
    section = token.section = opened;
    if (token.kind == TokenKind::Semicolon && declarationOpen) {
      token.role = TokenRole::DeclarationEnd;
      declarationOpen = false;
    } else if (token.kind == TokenKind::Identifier && section == ScriptSection::Body) {
      token.role = TokenRole::Name;
      // The source is cut to the length at which the compiler keeps names, so an overlong use
      // still matches its parameter.
      token.meaning = ResolveName(TokenSource(text, token), names);
    }
  }
}

// One span per section keyword, through the section's last token; the body's
// ends with its "EndScript".
void ScriptModel::FindSections() {
  for (const ScriptToken& token : tokens) {
    if (token.section == ScriptSection::None) continue;
    if (token.section == ScriptSection::End && token.kind != TokenKind::EndScript) break;
    // "EndScript" opens no span of its own; it falls through and extends the last one before the
    // loop stops.
    const bool opens = token.kind != TokenKind::EndScript &&
                       SectionOpenedBy(token.kind, ScriptSection::None) != ScriptSection::None;
    if (opens) {
      sections.push_back({token.section, token.kind, token.span.offset, End(token.span)});
      continue;
    }
    if (sections.empty()) continue;
    sections.back().end = End(token.span);
    if (kInputSources.Contains(token.kind) || kOutputForms.Contains(token.kind)) {
      sections.back().value = token.kind;
    }
    if (token.kind == TokenKind::EndScript) break;
  }
}

const ScriptToken* ScriptModel::TokenAt(size_t offset) const {
  // Finds the first token that starts after `offset`; the one before it is the only candidate. In
  // "abc;" offset 3 gives the ";" that starts there, not the name that ends there, and offset 4
  // still gives the ";".
  const auto after = std::upper_bound(
      tokens.begin(), tokens.end(), offset,
      [](size_t at, const ScriptToken& token) { return at < token.span.offset; });
  if (after == tokens.begin()) return nullptr;
  const ScriptToken& token = *std::prev(after);
  return offset <= End(token.span) ? &token : nullptr;
}

bool ScriptModel::InComment(size_t offset) const {
  // Finds the first comment starting at or after `offset`, so the "#" itself does not count: for a
  // comment at 10 of length 5, offsets 11 to 15 are inside.
  const auto after =
      std::lower_bound(comments.begin(), comments.end(), offset,
                       [](const TextSpan& comment, size_t at) { return comment.offset < at; });
  return after != comments.begin() && offset <= End(*std::prev(after));
}

std::optional<size_t> ScriptModel::ParameterNamedAt(size_t offset) const {
  const ScriptToken* token = TokenAt(offset);
  if (token == nullptr || token->kind != TokenKind::Identifier) return std::nullopt;
  if (token->role == TokenRole::Parameter) return token->value;
  if (token->role != TokenRole::Name || token->meaning.kind != NameKind::Parameter) {
    return std::nullopt;
  }
  // Parameters take consecutive registers, so the distance from the first is the index; UsesOf
  // does the reverse.
  return token->meaning.reg - kFirstParamRegister;
}

std::vector<const ScriptToken*> ScriptModel::UsesOf(size_t parameter) const {
  std::vector<const ScriptToken*> uses;
  for (const ScriptToken& token : tokens) {
    if (token.role == TokenRole::Name && token.meaning.kind == NameKind::Parameter &&
        token.meaning.reg == kFirstParamRegister + parameter) {
      // The pointers lead into the model's own tokens and are good only while the model lives.
      uses.push_back(&token);
    }
  }
  return uses;
}

// `text` must be the text the model was built from, because a token holds offsets and no
// characters.
std::string_view TokenSource(std::string_view text, const ScriptToken& token) {
  return text.substr(token.span.offset, std::min<size_t>(token.span.length, kMaxTokenLength));
}

}  // namespace vetrasc
