#include "lsp/hover.h"

#include <string>

#include "format/compiled_format.h"
#include "lsp/script_outline.h"
#include "lsp/script_words.h"
#include "vocabulary/name_lookup.h"
#include "vocabulary/number_text.h"

namespace vetrasc::lsp {
namespace {

using Params = std::vector<ParamDeclaration>;

std::string Code(std::string_view text) {
  std::string code = "`";
  code.append(text);
  return code += '`';
}

std::string Register(int reg) {
  return "register " + std::to_string(reg);
}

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

// Where a declared parameter is: 1-based, as an editor shows lines.
std::string DeclaredAt(std::string_view text, const ParamDeclaration& param) {
  const Position position = LineIndex(text).ToPosition(param.offset, PositionEncoding::Utf8);
  return "declared in `UserParams` on line " + std::to_string(position.line + 1);
}

std::string DescribeMatrix(const NameMeaning& meaning) {
  const uint32_t row = meaning.matrixIndex / 10;
  const uint32_t column = meaning.matrixIndex % 10;
  const std::string cell = "row " + std::to_string(row) + ", column " + std::to_string(column);
  if (meaning.kind == NameKind::BadMatrix) {
    return "not a matrix register: " + cell +
           " is outside the 4×4 matrix (\"Invalid matrix "
           "index\")";
  }
  return "matrix register " + MatrixName(meaning.reg) + ": " + cell + ", " + Register(meaning.reg);
}

const char* BuiltinName(uint8_t reg) {
  for (const NamedRegister& builtin : kBuiltinRegisters) {
    if (builtin.reg == reg) return builtin.name;
  }
  return "";
}

// What a name that resolves to a built-in or matrix register is.
std::string DescribeRegisterName(const NameMeaning& meaning) {
  if (meaning.kind == NameKind::Builtin) {
    return "built-in " + Code(BuiltinName(meaning.reg)) + ": " + BuiltinMeaning(meaning.reg) +
           ", " + Register(meaning.reg);
  }
  return DescribeMatrix(meaning);
}

bool SameRegisterName(const NameMeaning& a, const NameMeaning& b) {
  return a.kind == b.kind && a.reg == b.reg && a.matrixIndex == b.matrixIndex;
}

// The parameters that the built-in or matrix name `meaning` hides.
std::string HiddenParams(const Params& params, const NameMeaning& meaning) {
  std::string hidden;
  for (const ParamDeclaration& param : params) {
    if (SameRegisterName(ResolveName(param.name, params), meaning)) {
      hidden += "\n\nThe parameter " + Code(param.name) +
                " is hidden: built-in and matrix names win over parameters.";
    }
  }
  return hidden;
}

// A parameter, and what its name hides or is hidden by.
std::string DescribeParam(std::string_view text, const Params& params, size_t param) {
  const std::string& name = params[param].name;
  std::string description = "parameter " + std::to_string(param) + ", " +
                            Register(kFirstParamRegister + static_cast<int>(param)) + ", " +
                            DeclaredAt(text, params[param]);
  const NameMeaning meaning = ResolveName(name, params);
  uint8_t function;
  if (meaning.kind != NameKind::Param) {
    description += "\n\nHidden: in the statements " + Code(name) + " is " +
                   DescribeRegisterName(meaning) + "; never this parameter.";
  } else if (LookupFunction(name.c_str(), function)) {
    description += "\n\nHides the function " + Code(kFunctionNames[function]) +
                   " for this exact spelling; other spellings still call it.";
  }
  return description;
}

std::string DescribeName(std::string_view text, const Params& params, const ScriptToken& token) {
  const NameMeaning meaning = ResolveName(token.text, params);
  switch (meaning.kind) {
    case NameKind::Builtin:
    case NameKind::Matrix:
    case NameKind::BadMatrix:
      return DescribeRegisterName(meaning) + HiddenParams(params, meaning);
    case NameKind::Param:
      return DescribeParam(text, params, meaning.param);
    case NameKind::Function:
      return "function " + std::to_string(meaning.function) + ", " +
             Code(std::string(kFunctionNames[meaning.function]) + "(x)") +
             ": one argument in parentheses";
    case NameKind::Unknown:
      break;
  }
  return "not a name this script knows (\"Invalid variable found\"): no built-in, matrix, "
         "parameter or function is called that; parameter names match case exactly";
}

std::string DescribeNumber(std::string_view text, const ScriptToken& token) {
  if (token.section != Section::Body) {
    return "a number, single-precision value " + FormatFloat(ParseLiteral(token.text));
  }
  const ConstantSlot slot = ConstantAt(text, token.offset);
  const std::string value = "single-precision value " + FormatFloat(slot.value);
  if (slot.index >= kMaxConstants) {
    return "constant past the " + std::to_string(kMaxConstants) + " a script can hold, " + value;
  }
  return "constant " + std::to_string(slot.index) + ", " +
         Register(kFirstConstantRegister + static_cast<int>(slot.index)) + ", " + value;
}

// The description of `token`, or an empty text when there is none.
std::string Describe(std::string_view text, const ScriptToken& token) {
  if (token.section == Section::End && token.kind != TokenKind::EndScript) {
    return "not read: the script ends at `EndScript`";
  }
  for (const TokenKind keyword : kSectionKeywords) {
    if (token.kind == keyword) return KeywordMeaning(keyword);
  }
  const uint32_t value = DeclarationValue(token.kind);
  if (IsInputSource(token.kind)) return "input source " + std::to_string(value);
  if (IsOutputForm(token.kind)) return "output form " + std::to_string(value);
  if (token.kind == TokenKind::Number) return DescribeNumber(text, token);
  if (token.kind != TokenKind::Identifier) return {};
  const Params params = DeclaredParams(text);
  if (token.section == Section::Body) return DescribeName(text, params, token);
  for (size_t param = 0; param < params.size(); ++param) {
    if (params[param].offset == token.offset) return DescribeParam(text, params, param);
  }
  return {};
}

}  // namespace

Json HoverAt(std::string_view text, size_t offset, PositionEncoding encoding) {
  ScriptToken token;
  if (!FindTokenAt(text, offset, token)) return nullptr;
  const std::string description = Describe(text, token);
  if (description.empty()) return nullptr;
  const std::string value = "**" + Code(token.text) + "** — " + description;
  return {{"contents", {{"kind", "markdown"}, {"value", value}}},
          {"range", RangeJson(LineIndex(text).ToRange(token.offset, token.length, encoding))}};
}

}  // namespace vetrasc::lsp
