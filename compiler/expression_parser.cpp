// Statements, expressions and names, by recursive descent.
//
// Every parse function starts at the current token and leaves the first token
// it did not use current; on failure that is the token it failed at, so each
// level above judges it again. Nodes belong to the tree's arena, so a failed
// parse has nothing to release.
#include <algorithm>
#include <array>
#include <cstddef>

#include "compiler/messages.h"
#include "compiler/script_compiler.h"
#include "vocabulary/name_lookup.h"
#include "vocabulary/number_text.h"

namespace vetrasc {
namespace {

// The binary operators, loosest level first. Each level is left-associative,
// so a < b + c is (a < b) + c and a - b - c is (a - b) - c.
struct BinaryOperator {
  TokenKind token;
  NodeKind kind;
  uint8_t level;
};
constexpr BinaryOperator kBinaryOperators[] = {
    {TokenKind::Plus, NodeKind::Add, 0},       {TokenKind::Minus, NodeKind::Subtract, 0},
    {TokenKind::LessSign, NodeKind::Less, 0},  {TokenKind::GreaterSign, NodeKind::Greater, 0},
    {TokenKind::Star, NodeKind::Multiply, 1},  {TokenKind::Slash, NodeKind::Divide, 1},
    {TokenKind::Percent, NodeKind::Modulo, 1},
};

constexpr size_t Slot(TokenKind token) {
  return static_cast<size_t>(token);
}

// One past the largest level and the largest operator token.
constexpr uint8_t kBinaryLevels = [] {
  uint8_t levels = 0;
  for (const BinaryOperator& op : kBinaryOperators)
    levels = std::max<uint8_t>(levels, op.level + 1);
  return levels;
}();
constexpr size_t kOperatorSlots = [] {
  size_t slots = 0;
  for (const BinaryOperator& op : kBinaryOperators) slots = std::max(slots, Slot(op.token) + 1);
  return slots;
}();

// Each token's operator, so that testing a token costs one look-up.
constexpr std::array<const BinaryOperator*, kOperatorSlots> kOperatorOfToken = [] {
  std::array<const BinaryOperator*, kOperatorSlots> table{};
  for (const BinaryOperator& op : kBinaryOperators) table[Slot(op.token)] = &op;
  return table;
}();

// The operator `token` stands for at `level`, or none.
const BinaryOperator* OperatorAt(TokenKind token, uint8_t level) {
  if (Slot(token) >= kOperatorSlots) return nullptr;
  const BinaryOperator* op = kOperatorOfToken[Slot(token)];
  return op != nullptr && op->level == level ? op : nullptr;
}

}  // namespace

// statement := expression ( ";" | ")" | "=" expression )
// The ";" stays current for the body; a ")" is consumed, closing a group.
NodeId ScriptCompiler::ParseStatement() {
  const NodeId left = ParseExpression();
  if (abandoned) return kNoNode;
  switch (CurrentKind()) {
    case TokenKind::Semicolon:
      if (parenDepth > 0) return Fail(messages::kUnmatchedParenthesis);
      return left;
    case TokenKind::RightParen:
      if (parenDepth == 0) return Fail("Too many closing parenthesis");
      NextToken();
      --parenDepth;
      return left;
    case TokenKind::EqualSign:
      return ParseAssignment(left);
    default:
      return Fail("Invalid token");
  }
}

// assignment := name "=" expression; the token after it is the caller's.
NodeId ScriptCompiler::ParseAssignment(NodeId target) {
  if (target == kNoNode || tree[target].kind != NodeKind::Leaf) {
    return Fail("Invalid left hand statement in assignment");
  }
  const int reg = tree[target].value;
  if (reg >= kFirstConstantRegister && reg <= kLastConstantRegister) {
    return Fail("Attempting to assign to a constant");
  }
  // A leaf that is no constant is a name, the last one resolved; a literal
  // that found the pool full (-1) has been reported.
  if (observer != nullptr && reg >= 0) observer->Assignment(static_cast<uint8_t>(reg), lastName);
  NextToken();
  const NodeId expression = ParseExpression();
  if (expression == kNoNode) return kNoNode;
  return MakeNode(NodeKind::Assign, 0, target, expression);
}

// expression := term { ("+" | "-" | "<" | ">") term }
// term := primary { ("*" | "/" | "%") primary }
// One rule per level of kBinaryOperators, expression the loosest. A missing
// left operand is carried into the node: its diagnostic already failed the
// compilation, and parsing goes on.
NodeId ScriptCompiler::ParseExpression(uint8_t level) {
  if (observer != nullptr) TrackExpression(level);
  NodeId left = ParseOperand(level);
  while (!abandoned) {
    const BinaryOperator* op = OperatorAt(CurrentKind(), level);
    if (op == nullptr) break;
    NextToken();
    if (observer != nullptr) TrackRightOperand(level);
    const NodeId right = ParseOperand(level);
    if (observer != nullptr) TrackRightOperandEnd(level, op->token);
    if (right == kNoNode) return kNoNode;
    left = MakeNode(op->kind, 0, left, right);
    if (left == kNoNode) return kNoNode;
  }
  return left;
}

// An operand of `level`: the next tighter level, or past the last a primary.
NodeId ScriptCompiler::ParseOperand(uint8_t level) {
  return level + 1 < kBinaryLevels ? ParseExpression(static_cast<uint8_t>(level + 1))
                                   : ParsePrimary();
}

// primary := number | name | function "(" group | "-" primary | "(" group
NodeId ScriptCompiler::ParsePrimary() {
  switch (CurrentKind()) {
    case TokenKind::Number:
      return ParseNumber();
    case TokenKind::Identifier:
      return ParseName();
    case TokenKind::Minus: {
      const NodeId operand = ParseNested(&ScriptCompiler::ParsePrimary);
      if (operand == kNoNode) return kNoNode;
      return MakeNode(NodeKind::Negate, 0, operand, kNoNode);
    }
    case TokenKind::LeftParen:
      return ParseNested(&ScriptCompiler::ParseGroup);
    default:
      return Fail(messages::kInvalidTokenFound);
  }
}

// group := statement, after a "(" that the statement's ")" closes
NodeId ScriptCompiler::ParseGroup() {
  ++parenDepth;
  return ParseStatement();
}

// Consumes the current "-" or "(" and parses what it applies to. The lexer
// repeats the last token at the end of the text, so an operand missing there
// would be asked for forever: it ends the parse instead.
NodeId ScriptCompiler::ParseNested(NodeId (ScriptCompiler::*parse)()) {
  if (nestingDepth == kMaxNesting) {
    abandoned = true;
    return Fail(
        "Expression is nested too deeply. Reduce the nesting of parentheses, unary minus "
        "signs and function calls");
  }
  if (!NextToken()) {
    abandoned = true;
    return FailAfterToken(messages::kUnexpectedEnd);
  }
  ++nestingDepth;
  const NodeId node = (this->*parse)();
  --nestingDepth;
  return node;
}

// The constant is pooled while the literal is current, so a full pool is
// reported on the literal's line.
NodeId ScriptCompiler::ParseNumber() {
  const float value = ParseLiteral(CurrentText());
  const int reg = AddConstant(value);
  if (observer != nullptr) observer->Constant(value, reg, CurrentSpan());
  NextToken();
  return MakeNode(NodeKind::Leaf, reg, kNoNode, kNoNode);
}

NodeId ScriptCompiler::ParseName() {
  const NameMeaning meaning = ResolveName(lexer.CurrentSource(), {paramNames, paramCount});
  switch (meaning.kind) {
    case NameKind::Builtin:
    case NameKind::Matrix:
    case NameKind::Parameter:
      if (observer != nullptr) {
        lastName = CurrentSpan();
        observer->Name(meaning.reg, lastName);
      }
      NextToken();
      return MakeNode(NodeKind::Leaf, meaning.reg, kNoNode, kNoNode);
    case NameKind::Function:
      return ParseCall(meaning.function);
    case NameKind::BadMatrix:
      Report("Invalid matrix index");
      break;
    case NameKind::Unknown:
      break;
  }
  return Fail(messages::kInvalidVariable);
}

// call := function "(" group
NodeId ScriptCompiler::ParseCall(uint8_t function) {
  NextToken();
  if (CurrentKind() != TokenKind::LeftParen) return Fail(messages::kExpectedCallParenthesis);
  const NodeId argument = ParseNested(&ScriptCompiler::ParseGroup);
  if (argument == kNoNode) return kNoNode;
  return MakeNode(NodeKind::Call, function, kNoNode, argument);
}

int ScriptCompiler::AddConstant(float value) {
  for (uint32_t i = 0; i < constantCount; ++i) {
    if (constants[i] == value) return static_cast<int>(kFirstConstantRegister + i);
  }
  if (constantCount == kMaxConstants) {
    Report(
        "There are too many constants in the script. Please try and reduce some, or increase the "
        "maximum constant count.");
    return -1;
  }
  constants[constantCount] = value;
  return static_cast<int>(kFirstConstantRegister + constantCount++);
}

NodeId ScriptCompiler::MakeNode(NodeKind kind, int value, NodeId left, NodeId right) {
  const NodeId node = tree.New(kind, value, left, right);
  if (node == kNoNode) return Fail("Out of memory");
  return node;
}

}  // namespace vetrasc
