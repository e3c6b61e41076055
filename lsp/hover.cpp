/*
 * Answers a hover by finding the token at an offset, joining it with the neighbours an editor
 * shows as the same character, and describing each in Markdown. Describe picks the wording by the
 * token's section, kind and role, and passes names on to be worded by the meaning the model gave
 * them. Nothing is kept between calls. An empty description means there is nothing to tell, and
 * when all are empty the answer is null.
 */
#include "lsp/hover.h"

#include <string>
#include <vector>

#include "format/lister.h"
#include "vocabulary/functions.h"
#include "vocabulary/name_lookup.h"
#include "vocabulary/number_text.h"
#include "vocabulary/token_text.h"

namespace vetrasc::lsp {
namespace {

// `text` as code, every byte outside printable ASCII written as \xHH. Built
// by appending, which g++ 12 does not mistake for an overlapping copy.
std::string Code(std::string_view text) {
  std::string code = "`";
  code += Printable(text);
  return code += '`';
}

std::string Register(int reg) {
  return "register " + std::to_string(reg);
}

// A built-in or matrix register as scripts name it: "Time", "Mat03".
std::string RegisterText(uint8_t reg) {
  // Callers pass only registers resolved as Builtin or Matrix, which no script declares, so an
  // empty CompiledFile is enough.
  return RegisterName(CompiledFile{}, reg);
}

// The default answers for whatever register is left, so this may be called only for one resolved
// as Builtin.
const char* BuiltinMeaning(uint8_t reg) {
  switch (reg) {
    case kRegisterTime:
      return "the time value";
    case kRegisterElapsed:
      return "the elapsed time value";
    case kRegisterLevelOffsetX:
      return "the level offset in X";
    case kRegisterLevelOffsetY:
      return "the level offset in Y";
    default:
      return "the level offset in Z";
  }
}

// The default text is EndScript's. Describe calls this with the entries of kSectionKeywords, so a
// keyword added there needs a case here.
const char* KeywordMeaning(TokenKind kind) {
  switch (kind) {
    case TokenKind::UserParams:
      return "declares the script's parameters: up to 6 names, commas optional, then `;`. "
             "Parameter names match case exactly.";
    case TokenKind::Input:
      return "says where the input coordinates come from: one input source, then `;`.";
    case TokenKind::Output:
      return "says what form the output coordinates take: one output form, then `;`.";
    case TokenKind::BeginScript:
      return "starts the statements: assignments `name = expression;` and bare expressions "
             "`expression;`.";
    default:
      return "ends the script; nothing after it is read.";
  }
}

// A name of the statements: what it stands for and how it is spelt.
struct Named {
  NameMeaning meaning;
  std::string_view name;
};

// Where a declared parameter is: 1-based, as an editor shows lines.
std::string DeclaredAt(const ScriptView& script, const ScriptParameter& parameter) {
  // The encoding affects only the column, which is not used here, so any would give the same line.
  const Position position = script.lines.ToPosition(parameter.token.offset, PositionEncoding::Utf8);
  return "declared in `UserParams` on line " + std::to_string(position.line + 1);
}

std::string DescribeMatrix(const Named& named) {
  // The index holds the row in its tens and the column in its units: 3 is row 0, column 3, while
  // 47 is row 4, column 7 and so outside the matrix.
  const uint32_t index = MatrixIndex(named.name);
  const std::string cell =
      "row " + std::to_string(index / 10) + ", column " + std::to_string(index % 10);
  // This has to return before the register is worded, since a name outside the matrix stands for
  // none.
  if (named.meaning.kind == NameKind::BadMatrix) {
    return "not a matrix register: " + cell + " is outside the 4×4 matrix (\"Invalid matrix index\")";
  }
  return "matrix register " + RegisterText(named.meaning.reg) + ": " + cell + ", " +
         Register(named.meaning.reg);
}

// What a name that resolves to a built-in or matrix register is.
std::string DescribeRegisterName(const Named& named) {
  if (named.meaning.kind == NameKind::Builtin) {
    return "built-in " + Code(RegisterText(named.meaning.reg)) + ": " +
           BuiltinMeaning(named.meaning.reg) + ", " + Register(named.meaning.reg);
  }
  return DescribeMatrix(named);
}

// Compares what two names resolve to, not how they are spelt. For names outside the matrix, kind
// and register do not settle it, so the index decides: Mat44 and Mat45 are both bad but not the
// same.
bool SameRegisterName(const Named& a, const Named& b) {
  return a.meaning.kind == b.meaning.kind && a.meaning.reg == b.meaning.reg &&
         (a.meaning.kind != NameKind::BadMatrix || MatrixIndex(a.name) == MatrixIndex(b.name));
}

// The parameters that the built-in or matrix name `named` hides.
std::string HiddenParams(const ScriptView& script, const Named& named) {
  std::string hidden;
  for (const ScriptParameter& parameter : script.model.Parameters()) {
    // A parameter's meaning is what its name resolves to in the statements, so a match with
    // `named` shows that the name never reaches the parameter. With no match the result stays
    // empty and adds nothing to the hover.
    if (SameRegisterName({parameter.meaning, parameter.name}, named)) {
      hidden += "\n\nThe parameter " + Code(parameter.name) +
                " is hidden: built-in and matrix names win over parameters.";
    }
  }
  return hidden;
}

// A parameter, and what its name hides or is hidden by.
std::string DescribeParam(const ScriptView& script, size_t index) {
  const ScriptParameter& parameter = script.model.Parameters()[index];
  std::string description = "parameter " + std::to_string(index) + ", " +
                            Register(kFirstParamRegister + static_cast<int>(index)) + ", " +
                            DeclaredAt(script, parameter);
  uint8_t function;
  // The meaning tells which way the hiding goes. Anything but Parameter says a built-in or matrix
  // name took this one over; otherwise the parameter wins, and may itself cover a function.
  // `function` is read only after a successful lookup.
  if (parameter.meaning.kind != NameKind::Parameter) {
    description += "\n\nHidden: in the statements " + Code(parameter.name) + " is " +
                   DescribeRegisterName({parameter.meaning, parameter.name}) +
                   "; never this parameter.";
  } else if (LookupFunction(parameter.name, function)) {
    description += "\n\nHides the function " + Code(kFunctionNames[function]) +
                   " for this exact spelling; other spellings still call it.";
  }
  return description;
}

std::string DescribeName(const ScriptView& script, const Named& named) {
  switch (named.meaning.kind) {
    case NameKind::Builtin:
    case NameKind::Matrix:
    case NameKind::BadMatrix:
      return DescribeRegisterName(named) + HiddenParams(script, named);
    case NameKind::Parameter:
      // Parameter registers follow one another from kFirstParamRegister, so taking that off gives
      // the index into Parameters().
      return DescribeParam(script, named.meaning.reg - kFirstParamRegister);
    case NameKind::Function:
      return "function " + std::to_string(named.meaning.function) + ", " +
             Code(std::string(kFunctionNames[named.meaning.function]) + "(x)") +
             ": one argument in parentheses";
    case NameKind::Unknown:
      // There is no default, so that compilers which check switches over enums point out a
      // NameKind added without a case.
      break;
  }
  return "not a name this script knows (\"Invalid variable found\"): no built-in, matrix, "
         "parameter or function is called that; parameter names match case exactly";
}

std::string DescribeNumber(const ScriptView& script, const ScriptToken& token) {
  const std::string value = "single-precision value ";
  switch (token.role) {
    // For a constant, `value` is its index in the pool, which gives both the register and the
    // number shown.
    case TokenRole::Constant:
      return "constant " + std::to_string(token.value) + ", " +
             Register(kFirstConstantRegister + token.value) + ", " + value +
             FormatFloat(script.model.Constants()[token.value]);
    // A number past the pool has no entry to read, so its value is parsed from the source text,
    // and no register is named.
    case TokenRole::PastPool:
      return "constant past the " + std::to_string(kMaxConstants) + " a script can hold, " +
             value + FormatFloat(ParseLiteral(TokenSource(script.text, token)));
    default:
      return "a number, " + value + FormatFloat(ParseLiteral(TokenSource(script.text, token)));
  }
}

// The description of `token`, or an empty text when there is none.
std::string Describe(const ScriptView& script, const ScriptToken& token) {
  // This comes first so that words after the end are not described as if they still counted.
  // EndScript itself passes on to its keyword text.
  if (token.section == ScriptSection::End && token.kind != TokenKind::EndScript) {
    return "not read: the script ends at `EndScript`";
  }
  for (const TokenKind keyword : kSectionKeywords) {
    if (token.kind == keyword) return KeywordMeaning(keyword);
  }
  if (kInputSources.Contains(token.kind)) {
    return "input source " + std::to_string(kInputSources.Place(token.kind));
  }
  if (kOutputForms.Contains(token.kind)) {
    return "output form " + std::to_string(kOutputForms.Place(token.kind));
  }
  if (token.kind == TokenKind::Number) return DescribeNumber(script, token);
  if (token.role == TokenRole::Name) {
    return DescribeName(script, {token.meaning, TokenSource(script.text, token)});
  }
  // Here `value` is the parameter's index, whereas for a constant it is the pool index: its sense
  // depends on the role.
  if (token.role == TokenRole::Parameter) return DescribeParam(script, token.value);
  return {};
}

// The first byte decides, so the token must not be empty. The cast matters where char is signed,
// since bytes from 0x80 up would be negative and pass as ASCII.
bool IsAscii(const ScriptView& script, const ScriptToken& token) {
  return static_cast<unsigned char>(script.text[token.span.offset]) < 0x80;
}

// `token` and its neighbours that share its characters: the bytes of one
// character outside ASCII, each a token of its own.
std::vector<const ScriptToken*> SharingCharacters(const ScriptView& script,
                                                  const ScriptToken& token, const Range& range) {
  const std::vector<ScriptToken>& tokens = script.model.Tokens();
  // In UTF-8 `é` is the two bytes C3 A9. Both tokens map to the one range the editor can show, so
  // hovering over either finds the pair.
  const auto sameRange = [&](const ScriptToken& other) {
    return !IsAscii(script, other) &&
           script.lines.ToRange(other.span.offset, other.span.length, script.encoding) == range;
  };
  // The index is worked out from the address, so `token` must be an element of Tokens() itself,
  // not a copy.
  size_t first = static_cast<size_t>(&token - tokens.data());
  size_t last = first;
  if (IsAscii(script, token)) return {&token};
  while (first > 0 && sameRange(tokens[first - 1])) --first;
  while (last + 1 < tokens.size() && sameRange(tokens[last + 1])) ++last;
  std::vector<const ScriptToken*> sharing;
  // The pointers lead into the model's tokens and hold only as long as those stay in place.
  for (size_t i = first; i <= last; ++i) sharing.push_back(&tokens[i]);
  return sharing;
}

// "**`name`** — what it is", for each of `tokens` that has a description.
std::string Lines(const ScriptView& script, const std::vector<const ScriptToken*>& tokens) {
  std::string lines;
  for (const ScriptToken* token : tokens) {
    const std::string description = Describe(script, *token);
    // Skipping these leaves the whole text empty only when no token has a description, which
    // HoverAt relies on.
    if (description.empty()) continue;
    if (!lines.empty()) lines += "\n\n";
    lines += "**" + Code(TokenSource(script.text, *token)) + "** — " + description;
  }
  return lines;
}

// "`é` is 2 tokens...": the character as the editor shows it.
std::string OneByteTokens(const ScriptView& script, const std::vector<const ScriptToken*>& tokens) {
  // The tokens are consecutive and at least one, so first start to last end covers the whole
  // character.
  const size_t start = tokens.front()->span.offset;
  const size_t end = tokens.back()->span.offset + tokens.back()->span.length;
  std::string lead = "`";
  // Copied raw, because Code would turn the character into \xHH escapes.
  lead += script.text.substr(start, end - start);
  lead += "` is " + std::to_string(tokens.size()) + " tokens to the compiler, one for each byte:\n\n";
  return lead;
}

}  // namespace

Json HoverAt(const ScriptView& script, size_t offset) {
  const ScriptToken* token = script.model.TokenAt(offset);
  // A nullptr becomes JSON null, the protocol's answer for no hover.
  if (token == nullptr) return nullptr;
  const Range range = script.lines.ToRange(token->span.offset, token->span.length, script.encoding);
  const std::vector<const ScriptToken*> tokens = SharingCharacters(script, *token, range);
  std::string value = Lines(script, tokens);
  // Tested before the lead is put in front, after which the text could no longer be empty.
  if (value.empty()) return nullptr;
  if (tokens.size() > 1) value = OneByteTokens(script, tokens) + value;
  // One range serves all the tokens, since they were joined for having the same one.
  return {{"contents", {{"kind", "markdown"}, {"value", value}}}, {"range", RangeJson(range)}};
}

}  // namespace vetrasc::lsp
