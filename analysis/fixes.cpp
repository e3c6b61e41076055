/*
 * Builds titled lists of text edits that answer a compile error or a warning, without applying
 * them. An error is answered from its message and its notes alone. A warning is dispatched by
 * kind, and most of the helpers find its place again in the script model by comparing byte
 * offsets, giving no fix when nothing there matches. Offsets refer to the text before any edit, so
 * the edits of one fix belong together. A fix is marked automatic only where it is stated;
 * renames, replacements and removals stay a choice.
 */
#include "analysis/fixes.h"

#include <algorithm>
#include <optional>

#include "analysis/parameter_rename.h"
#include "analysis/quoted.h"
#include "compiler/messages.h"
#include "format/lister.h"
#include "vocabulary/ascii.h"
#include "vocabulary/registers.h"
#include "vocabulary/token_text.h"

namespace vetrasc {
namespace {

size_t End(TextSpan span) {
  return span.offset + span.length;
}

// The start is clamped because substr throws when it lies past the end; a length that is too long
// is cut by substr itself.
std::string_view Text(std::string_view text, TextSpan span) {
  return text.substr(std::min(span.offset, text.size()), span.length);
}

Fix Insert(std::string title, size_t offset, std::string text, bool automatic) {
  return {std::move(title), {{offset, 0, std::move(text)}}, automatic};
}

std::optional<size_t> ParameterAt(const ScriptModel& model, size_t offset) {
  const std::vector<ScriptParameter>& parameters = model.Parameters();
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].token.offset == offset) return i;
  }
  return std::nullopt;
}

// Callers may list the declaration first and the uses after it, so the sort is what puts the edits
// in the text order that Fix promises.
Fix Rename(std::string_view from, const std::string& to, std::vector<TextEdit> edits) {
  std::sort(edits.begin(), edits.end(),
            [](const TextEdit& a, const TextEdit& b) { return a.offset < b.offset; });
  return {"Rename " + Quoted(from) + " to " + Quoted(to), std::move(edits)};
}

// (a < b) + c as it groups, then a < (b + c), the grouping often meant.
std::vector<Fix> ComparisonFixes(const Warning& warning, const ScriptModel& model) {
  const std::vector<ScriptComparison>& comparisons = model.Comparisons();
  // The additive operator's offset identifies the comparison, so the warning and the model must
  // come from the same text.
  const auto found =
      std::find_if(comparisons.begin(), comparisons.end(),
                   [&](const ScriptComparison& c) { return c.additive.offset == warning.offset; });
  if (found == comparisons.end()) return {};
  // For this kind of warning, detail carries the token kind of the comparison and extra that of
  // the additive operator.
  const std::string comparison = TokenText(static_cast<TokenKind>(warning.detail));
  const std::string additive = TokenText(static_cast<TokenKind>(warning.extra));
  const ComparisonGrouping& at = found->grouping;
  std::vector<Fix> fixes = {
      {"Write (a " + comparison + " b) " + additive + " c, which keeps the meaning",
       {{at.start, 0, "("}, {at.comparisonEnd, 0, ")"}},
       true}};
  // The other grouping needs an operand after the additive operator; without one there is no c to
  // enclose. It changes what the script computes, so it is not automatic.
  if (at.end > End(found->additive)) {
    fixes.push_back({"Write a " + comparison + " (b " + additive + " c)",
                     {{at.rightStart, 0, "("}, {at.end, 0, ")"}}});
  }
  return fixes;
}

// my_speed as mySpeed: the letters and digits, each word after a symbol
// starting with a capital.
std::string JoinedName(std::string_view run) {
  std::string joined;
  bool capital = false;
  for (const char c : run) {
    const auto byte = static_cast<unsigned char>(c);
    if (!IsLetter(byte) && !IsDigit(byte)) {
      // Symbols before the first kept character do not ask for a capital, so _speed gives speed,
      // while my_speed gives mySpeed.
      capital = !joined.empty();
      continue;
    }
    joined += capital && byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : c;
    capital = false;
  }
  // A name may not come out empty or start with a digit: 2nd_gear is joined as 2ndGear and becomes
  // param2ndGear.
  if (joined.empty() || IsDigit(static_cast<unsigned char>(joined[0]))) joined = "param" + joined;
  return joined;
}

// The run of parameters one word declares becomes one parameter: at the
// declaration, and wherever the statements spell the word the same way.
std::vector<Fix> SplitNameFixes(const Warning& warning, std::string_view text,
                                const ScriptModel& model) {
  const std::optional<size_t> first = ParameterAt(model, warning.offset);
  if (!first) return {};
  const std::string_view run = Text(text, {warning.offset, warning.length});
  const std::string name = FreeParameterName(JoinedName(run), model, *first);
  std::vector<TextEdit> edits = {{warning.offset, warning.length, name}};
  const std::vector<ScriptToken>& tokens = model.Tokens();
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].section != ScriptSection::Body) continue;
    // Starting at the token's own offset lets the token itself pass the adjacency test below.
    // Touching tokens are then gathered until they cover the length of the run; a gap stops them
    // early.
    size_t end = tokens[i].span.offset;
    size_t j = i;
    while (j < tokens.size() && tokens[j].span.offset == end &&
           end - tokens[i].span.offset < run.size()) {
      end = End(tokens[j++].span);
    }
    // This also drops a piece whose last token reaches beyond the run, since its text is then
    // longer than the declared word.
    if (Text(text, {tokens[i].span.offset, end - tokens[i].span.offset}) != run) continue;
    edits.push_back({tokens[i].span.offset, end - tokens[i].span.offset, name});
    // Continues after the pieces just replaced, so that no two edits overlap.
    i = j - 1;
  }
  return {Rename(run, name, std::move(edits))};
}

// A hidden parameter: every name of the statements spelt as it is, which
// the author meant as the parameter. One that hides a function: its uses.
std::vector<Fix> HiddenParameterFixes(std::string_view text, const Warning& warning,
                                      const ScriptModel& model) {
  const std::optional<size_t> parameter = ParameterAt(model, warning.offset);
  if (!parameter) return {};
  const ScriptParameter& declared = model.Parameters()[*parameter];
  std::string base = "user" + declared.name;
  // Index 4 is the first character after "user", so speed becomes userSpeed. The arithmetic relies
  // on the name beginning with a letter.
  base[4] = static_cast<char>(FoldCase(static_cast<unsigned char>(base[4])) - 'a' + 'A');
  const std::string name = FreeParameterName(base, model, *parameter);
  // Here the name still resolves to a parameter, so the model's own rename finds its uses.
  if (declared.meaning.kind == NameKind::Parameter) {
    return {Rename(declared.name, name, RenameEdits(model, *parameter, name))};
  }
  // Otherwise the name means something else in the statements, and resolving it would not lead to
  // the parameter. The uses are found by their spelling instead.
  std::vector<TextEdit> edits = {{declared.token.offset, declared.token.length, name}};
  for (const ScriptToken& token : model.Tokens()) {
    if (token.role == TokenRole::Name && TokenSource(text, token) == declared.name) {
      edits.push_back({token.span.offset, token.span.length, name});
    }
  }
  return {Rename(declared.name, name, std::move(edits))};
}

// The line end after the text that is removed: the first it holds.
std::string FirstLineEnd(std::string_view removed) {
  const size_t at = removed.find_first_of("\r\n");
  if (at == std::string_view::npos) return {};
  // A carriage return followed by a line feed is kept as a pair; either one alone is returned as a
  // single character. With nothing after it, compare sees a shorter string and simply reports a
  // difference.
  return removed.compare(at, 2, "\r\n") == 0 ? "\r\n" : std::string(1, removed[at]);
}

std::vector<Fix> AfterEndFixes(std::string_view text, const ScriptModel& model) {
  const std::vector<ScriptToken>& tokens = model.Tokens();
  const auto end = std::find_if(tokens.begin(), tokens.end(), [](const ScriptToken& token) {
    return token.kind == TokenKind::EndScript && token.section == ScriptSection::End;
  });
  if (end == tokens.end() || std::next(end) == tokens.end()) return {};
  Fix comment{"Comment out the text after EndScript", {}, true};
  size_t previousEnd = End(end->span);
  for (auto token = std::next(end); token != tokens.end(); ++token) {
    const std::string_view between = text.substr(previousEnd, token->span.offset - previousEnd);
    // The first token is marked even on EndScript's own line, later ones only when a line break
    // precedes them: "EndScript a b", then "c" on the next line, become "EndScript # a b" and "#
    // c".
    if (token == std::next(end) || between.find_first_of("\r\n") != std::string_view::npos) {
      comment.edits.push_back({token->span.offset, 0, "# "});
    }
    previousEnd = End(token->span);
  }
  // Removal starts right behind EndScript and so takes its line end too; putting the first one
  // back keeps that line ended in the script's own style.
  const size_t from = End(end->span);
  const std::string_view removed = text.substr(from);
  return {comment,
          {"Remove the text after EndScript", {{from, removed.size(), FirstLineEnd(removed)}}}};
}

// The two digits of the name, O read as 0; else the register it names.
std::vector<Fix> MatrixNameFixes(const Warning& warning, std::string_view text) {
  const std::string_view name = Text(text, {warning.offset, warning.length});
  std::string digits;
  // Characters other than digits and the letter O are dropped, so Mat3O gives 30. Leading zeros
  // then go while more than two digits remain: 012 becomes 12.
  for (const char c : name.substr(std::size(kMatrixPrefix) - 1)) {
    if (IsDigit(static_cast<unsigned char>(c))) digits += c;
    if (c == 'O' || c == 'o') digits += '0';
  }
  while (digits.size() > 2 && digits[0] == '0') digits.erase(0, 1);
  // The fallback for names whose digits do not make a valid pair, such as one with a single digit:
  // the register the warning carries, named without any data from a compiled file.
  std::string meant = RegisterName(CompiledFile{}, static_cast<uint8_t>(warning.detail));
  // The first digit is the row and the second the column; both must be in range before the
  // spelling is preferred to the register.
  if (digits.size() == 2 && digits[0] - '0' < static_cast<int>(kMatrixRows) &&
      digits[1] - '0' < static_cast<int>(kMatrixColumns)) {
    meant = kMatrixPrefix + digits;
  }
  return {{"Replace " + Quoted(name) + " with " + Quoted(meant),
           {{warning.offset, warning.length, meant}}}};
}

}  // namespace

std::vector<Fix> ErrorFixes(const DiagnosticGroup& group) {
  std::vector<Fix> fixes;
  const ShownMessage& error = group.error;
  // A message shown away from its token points to where something is missing. Without that move
  // there is no place to insert at, and only the notes can give fixes.
  const bool moved = error.shown != error.token;
  const std::string_view message = error.message;
  if (moved && (message == messages::kExpectedSemicolon || message == messages::kInputSemicolon ||
                message == messages::kOutputSemicolon || message == messages::kParamListSyntax)) {
    fixes.push_back(Insert("Insert ';'", error.shown.offset, ";", true));
  }
  if (moved && message == messages::kUnmatchedParenthesis) {
    // Not automatic, unlike the semicolon: "(a + b * c" could be closed after b or after c, with
    // different results.
    fixes.push_back(Insert("Insert ')'", error.shown.offset, ")", false));
  }
  // Each note with a replacement becomes a fix of its own, so the user picks between them; a note
  // without one only explains.
  for (const ShownMessage& note : group.notes) {
    if (note.replacement.empty()) continue;
    fixes.push_back({"Replace with " + Quoted(note.replacement),
                     {{note.token.offset, note.token.length, note.replacement}}});
  }
  return fixes;
}

std::vector<Fix> WarningFixes(const Warning& warning, std::string_view text,
                              const ScriptModel& model) {
  // The compiled text ends at the first NUL. Without this cut, removing the text after EndScript
  // would also take the bytes beyond it.
  text = text.substr(0, text.find('\0'));
  switch (warning.kind) {
    case WarningKind::ComparisonPrecedence:
      return ComparisonFixes(warning, model);
    case WarningKind::SplitName:
      return SplitNameFixes(warning, text, model);
    case WarningKind::HiddenParameter:
      return HiddenParameterFixes(text, warning, model);
    case WarningKind::AfterEnd:
      return AfterEndFixes(text, model);
    case WarningKind::MatrixName:
      return MatrixNameFixes(warning, text);
    // These kinds have no edit to offer. Naming them instead of using a default lets a compiler
    // that checks enum switches point out a kind added later.
    case WarningKind::UnusedParameter:
    case WarningKind::AssignInput:
    case WarningKind::NoEffect:
    case WarningKind::NearLimit:
      break;
  }
  return {};
}

}  // namespace vetrasc
