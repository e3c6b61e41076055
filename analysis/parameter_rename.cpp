/*
 * Decides whether a script's parameter may take a given name, and builds the text edits that give
 * it. The check runs its tests in a fixed order and returns the first reason against the name, an
 * empty string meaning accepted. The search for a free name puts numbered variants through that
 * same check. The edits come straight from the model's tokens without testing the name, so a
 * caller checks it first.
 */
#include "analysis/parameter_rename.h"

#include <algorithm>

#include "analysis/quoted.h"
#include "compiler/lexer.h"
#include "format/lister.h"
#include "vocabulary/ascii.h"
#include "vocabulary/functions.h"
#include "vocabulary/name_lookup.h"
#include "vocabulary/token_text.h"

namespace vetrasc {
namespace {

// A name holds printable ASCII only: whatever else the lexer would split off
// or skip.
bool IsPrintableWord(std::string_view name) {
  return std::all_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > ' ' && byte < 0x7F;
  });
}

// The tokens the lexer reads in `name`, quoted: "'a', '_', 'b'".
std::string SplitInto(std::string_view name, size_t& count) {
  Lexer lexer;
  lexer.Reset(name);
  std::string tokens;
  for (count = 0; lexer.NextToken(); ++count) {
    tokens +=
        (count > 0 ? ", " : "") + Quoted(name.substr(lexer.CurrentOffset(), lexer.CurrentLength()));
  }
  return tokens;
}

// What the statements would read `name` as, if not the parameter.
std::string TakenBy(std::string_view name) {
  // With no parameters passed in, the lookup can only find what the language itself gives the
  // name. An ordinary name comes out Unknown and yields the empty string.
  const NameMeaning meaning = ResolveName(name, {});
  switch (meaning.kind) {
    case NameKind::Builtin:
      return Quoted(name) + " names the register " + RegisterName(CompiledFile{}, meaning.reg);
    case NameKind::Matrix:
    case NameKind::BadMatrix:
      return Quoted(name) + " begins with Mat, so it names a matrix register";
    case NameKind::Function:
      return Quoted(name) + " names the function " + kFunctionNames[meaning.function];
    case NameKind::Parameter:
    case NameKind::Unknown:
      break;
  }
  return {};
}

}  // namespace

// The order matters: the empty test comes before `name[0]` is read, and the lexer sees printable
// bytes only. `parameter` is skipped in the last loop, so a parameter may keep its own name.
std::string RenameRefusal(std::string_view name, const ScriptModel& model, size_t parameter) {
  if (name.empty()) return "a parameter needs a name";
  if (!IsPrintableWord(name)) return Quoted(name) + " is not one word of letters and digits";
  size_t count = 0;
  const std::string tokens = SplitInto(name, count);
  // A name that yields no token at all passes here and is left to the first-character tests below.
  if (count > 1) {
    return Quoted(name) + " would be split into " + std::to_string(count) + " tokens: " + tokens;
  }
  if (IsDigit(static_cast<unsigned char>(name[0]))) return Quoted(name) + " is a number";
  if (!IsLetter(static_cast<unsigned char>(name[0]))) {
    return Quoted(name) + " is not one word of letters and digits";
  }
  if (KindOfWord(name) != TokenKind::Identifier) return Quoted(name) + " is a keyword";
  if (name.size() > kMaxTokenLength) {
    return Quoted(name.substr(0, 16)) + "... is longer than the " +
           std::to_string(kMaxTokenLength) + " characters the compiler keeps of a name";
  }
  if (std::string taken = TakenBy(name); !taken.empty()) return taken;
  const std::vector<ScriptParameter>& parameters = model.Parameters();
  for (size_t other = 0; other < parameters.size(); ++other) {
    // The comparison is exact, so "Tint" and "tint" can stand side by side.
    if (other != parameter && parameters[other].name == name) {
      return Quoted(name) + " is already a parameter";
    }
  }
  return {};
}

std::string FreeParameterName(const std::string& base, const ScriptModel& model, size_t parameter) {
  // Only the other parameters can take a name a suffix frees: past as many
  // tries as there can be of them, `base` itself cannot be one.
  for (const std::string& stem : {base, std::string("param")}) {
    // Suffix 1 stands for the bare stem: if another parameter holds "Tint", the first try is
    // refused and the second gives "Tint2". A base already at kMaxTokenLength has no room for a
    // digit, so once it is taken the search moves on to "param".
    for (uint32_t suffix = 1; suffix <= kMaxParams + 1; ++suffix) {
      const std::string name = suffix == 1 ? stem : stem + std::to_string(suffix);
      if (RenameRefusal(name, model, parameter).empty()) return name;
    }
  }
  return "param";
}

std::vector<TextEdit> RenameEdits(const ScriptModel& model, size_t parameter,
                                  std::string_view name) {
  // `parameter` is not checked and must be an index into Parameters().
  const TextSpan declaration = model.Parameters()[parameter].token;
  std::vector<TextEdit> edits = {{declaration.offset, declaration.length, std::string(name)}};
  for (const ScriptToken* use : model.UsesOf(parameter)) {
    // The span covers the whole token in the text, so a name longer than the compiler keeps is
    // still replaced to its end.
    edits.push_back({use->span.offset, use->span.length, std::string(name)});
  }
  return edits;
}

}  // namespace vetrasc
