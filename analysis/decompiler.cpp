#include "analysis/decompiler.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "analysis/code_tree.h"
#include "analysis/script_printer.h"
#include "compiler/compile.h"
#include "format/compiled_file_verifier.h"
#include "format/compiled_format.h"
#include "vocabulary/name_lookup.h"
#include "vocabulary/number_text.h"
#include "vocabulary/token_text.h"

namespace vetrasc {
namespace {

bool IsParam(uint8_t reg) {
  return reg >= kFirstParamRegister && reg <= kLastParamRegister;
}

bool IsConstant(uint8_t reg) {
  return reg >= kFirstConstantRegister && reg <= kLastConstantRegister;
}

// The precedence level of a binary opcode: the additive one and the
// comparisons share 0, the multiplicative ones 1.
int Level(uint8_t opcode) {
  return opcode == kOpMultiply || opcode == kOpDivide || opcode == kOpModulo ? 1 : 0;
}

TokenKind OperatorToken(uint8_t opcode) {
  switch (opcode) {
    case kOpAdd:
      return TokenKind::Plus;
    case kOpSubtract:
      return TokenKind::Minus;
    case kOpMultiply:
      return TokenKind::Star;
    case kOpDivide:
      return TokenKind::Slash;
    case kOpModulo:
      return TokenKind::Percent;
    case kOpLess:
      return TokenKind::LessSign;
    default:
      return TokenKind::GreaterSign;
  }
}

// What a name stands for in statements instead of the parameter spelt so.
std::string HiddenBy(const NameMeaning& meaning) {
  for (const NamedRegister& named : kBuiltinRegisters) {
    if (meaning.kind == NameKind::Builtin && named.reg == meaning.reg) {
      return std::string(named.name);
    }
  }
  return meaning.kind == NameKind::Matrix ? "a matrix register"
                                          : "no register (a matrix name out of range)";
}

// The script's text of every register and function, as the parser resolves
// names in a script that declares the file's parameters.
class Names {
 public:
  explicit Names(const CompiledFile& compiled) : file(compiled) {
    for (const CompiledParam& param : file.params) names.push_back(param.name);
  }

  /// False when no statement can name parameter `index`, as a built-in or a
  /// matrix name spelt so wins; `hiddenBy` says which.
  bool CanName(size_t index, std::string& hiddenBy) const {
    const NameMeaning meaning = ResolveName(names[index], names);
    if (meaning.kind == NameKind::Parameter) return true;
    hiddenBy = HiddenBy(meaning);
    return false;
  }

  std::string Register(uint8_t reg) const {
    if (reg >= kFirstMatrixRegister && reg <= kLastMatrixRegister) {
      const int index = reg - kFirstMatrixRegister;
      return std::string(kMatrixPrefix) + static_cast<char>('0' + index / kMatrixColumns) +
             static_cast<char>('0' + index % kMatrixColumns);
    }
    if (IsParam(reg)) return std::string(names[reg - kFirstParamRegister]);
    if (IsConstant(reg)) return ShortestLiteral(file.Constant(reg - kFirstConstantRegister));
    for (const NamedRegister& named : kBuiltinRegisters) {
      if (named.reg == reg) return std::string(named.name);
    }
    return {};
  }

  /// The function's name, or, where a parameter spelt so hides it, the first
  /// other case of its letters that names it.
  std::string Function(uint8_t function) const {
    const std::string canonical = kFunctionNames[function];
    for (uint32_t flips = 0; flips < (1u << canonical.size()); ++flips) {
      std::string spelling = canonical;
      for (size_t i = 0; i < spelling.size(); ++i) {
        if ((flips >> i & 1u) != 0) spelling[i] ^= 'a' ^ 'A';  // every one is a letter
      }
      const NameMeaning meaning = ResolveName(spelling, names);
      if (meaning.kind == NameKind::Function && meaning.function == function) return spelling;
    }
    return canonical;  // six parameters hide at most six of its spellings
  }

 private:
  const CompiledFile& file;
  std::vector<std::string_view> names;
};

// Prints the statements' trees as the parser reads them back. An assignment
// nested in an expression, as in Sin(a = 2), stands after a "(" whose ")"
// it leaves to the statement around it, which ends there: that statement
// consumes the ")" and returns. So an expression that ends in such an
// assignment is "open", and where more of the enclosing expression follows
// it is closed by a group of its own, whose "(" then stays open and counts in
// the parser's depth of parentheses, which only a bare expression statement,
// ending in ")" ";", brings back down.
class StatementPrinter {
 public:
  StatementPrinter(const CompiledFile& compiled, const CodeTrees& built, const Names& scriptNames,
                   ScriptPrinter& out)
      : file(compiled), trees(built), names(scriptNames), printer(out) {}

  void Statement(int32_t root) {
    const TreeNode& node = trees.nodes[root];
    const uint32_t nested = Assignments(root) - (node.kind == TreeKind::Assign ? 1 : 0);
    if (node.kind == TreeKind::Assign) {
      AssignmentBody(root, 0);
      openParens += nested;
    } else {
      const bool open = Open(root);
      Expression(root, 0);
      const bool closes = open || openParens + nested > 0;
      if (closes) Token(TokenKind::RightParen);
      openParens = openParens + nested - (closes ? 1 : 0);
    }
    Token(TokenKind::Semicolon);
  }

  /// Why a statement nests too deeply for the parser, if one does.
  const std::string& Problem() const { return problem; }

 private:
  const TreeNode& Node(int32_t index) const { return trees.nodes[index]; }

  uint32_t Assignments(int32_t index) const {
    if (index < 0) return 0;
    const TreeNode& node = Node(index);
    return (node.kind == TreeKind::Assign ? 1 : 0) + Assignments(node.left) +
           Assignments(node.right);
  }

  // Whether the text of `index` ends inside an assignment's group.
  bool Open(int32_t index) const {
    const TreeNode& node = Node(index);
    switch (node.kind) {
      case TreeKind::Leaf:
        return false;
      case TreeKind::Assign:
        return true;
      case TreeKind::Negate:
        return Node(node.left).kind != TreeKind::Binary && Open(node.left);
      case TreeKind::Call:
        return Node(node.right).kind == TreeKind::Assign;
      case TreeKind::Binary:
        return !Grouped(node.right, Level(node.opcode), true) && Open(node.right);
    }
    return false;
  }

  // Whether operand `index` of an operator of `level` needs parentheses for
  // the tree to come back: a looser operator, or an equal one on the right,
  // as the levels group from the left.
  bool Grouped(int32_t index, int level, bool right) const {
    const TreeNode& node = Node(index);
    if (node.kind != TreeKind::Binary) return false;
    const int own = Level(node.opcode);
    return own < level || (right && own == level);
  }

  void Expression(int32_t index, uint32_t nesting) {
    const TreeNode& node = Node(index);
    switch (node.kind) {
      case TreeKind::Leaf:
        return Token(IsConstant(node.reg) ? TokenKind::Number : TokenKind::Identifier,
                     names.Register(node.reg));
      case TreeKind::Binary:
        Operand(node.left, Level(node.opcode), false, nesting);
        Token(OperatorToken(node.opcode));
        return Operand(node.right, Level(node.opcode), true, nesting);
      case TreeKind::Negate:
        Nest(TokenKind::Minus, node, nesting);
        return Primary(node.left, nesting + 1);
      case TreeKind::Call:
        Token(TokenKind::Identifier, names.Function(node.function));
        Nest(TokenKind::LeftParen, node, nesting);
        return Argument(node.right, nesting + 1);
      case TreeKind::Assign:
        Nest(TokenKind::LeftParen, node, nesting);
        return AssignmentBody(index, nesting + 1);
    }
  }

  // An operand of a binary operator: an open one on the left is closed by a
  // group of its own.
  void Operand(int32_t index, int level, bool right, uint32_t nesting) {
    if (Grouped(index, level, right) || (!right && Open(index))) {
      Nest(TokenKind::LeftParen, Node(index), nesting);
      Expression(index, nesting + 1);
      return Token(TokenKind::RightParen);
    }
    Expression(index, nesting);
  }

  // What a unary minus applies to.
  void Primary(int32_t index, uint32_t nesting) {
    if (Node(index).kind != TreeKind::Binary) return Expression(index, nesting);
    Nest(TokenKind::LeftParen, Node(index), nesting);
    Expression(index, nesting + 1);
    Token(TokenKind::RightParen);
  }

  // A function's argument, after its "(": an assignment leaves the ")".
  void Argument(int32_t index, uint32_t nesting) {
    if (Node(index).kind == TreeKind::Assign) return AssignmentBody(index, nesting);
    Expression(index, nesting);
    Token(TokenKind::RightParen);
  }

  void AssignmentBody(int32_t index, uint32_t nesting) {
    const TreeNode& node = Node(index);
    Token(TokenKind::Identifier, names.Register(node.reg));
    Token(TokenKind::EqualSign);
    Expression(node.right, nesting);
  }

  // A "-" or "(" that the parser reads what follows it inside of, one level
  // deeper.
  void Nest(TokenKind kind, const TreeNode& node, uint32_t nesting) {
    if (nesting >= kMaxNesting && problem.empty()) {
      problem = InstructionName(file, node.instruction) + ": stands inside more than " +
                std::to_string(kMaxNesting) + " parentheses, unary minus signs and calls";
    }
    Token(kind);
  }

  void Token(TokenKind kind, std::string_view text = {}) {
    printer.Token(kind, text.empty() ? TokenText(kind) : text);
  }

  const CompiledFile& file;
  const CodeTrees& trees;
  const Names& names;
  ScriptPrinter& printer;
  uint32_t openParens = 0;  // the parser's depth of parentheses between statements
  std::string problem;
};

// Rebuilds the whole script: the trees, then the bare statements the pool's
// order and the flags call for, then the text.
class Rebuilder {
 public:
  Rebuilder(const CompiledFile& compiled, CodeTrees& built)
      : file(compiled), trees(built), names(compiled) {}

  bool Run(std::string& script, std::string& problem) {
    if (!CheckNames(problem)) return false;
    PlaceConstants();
    if (!ExplainFlags(problem)) return false;
    ScriptPrinter printer;
    PrintHeader(printer);
    StatementPrinter statements(file, trees, names, printer);
    for (const int32_t root : roots) statements.Statement(root);
    if (!statements.Problem().empty()) {
      problem = statements.Problem();
      return false;
    }
    printer.Token(TokenKind::EndScript, TokenText(TokenKind::EndScript));
    printer.Rest("\n");
    script = printer.Take();
    return true;
  }

 private:
  // Every parameter the code reads or writes must be reachable by its name.
  bool CheckNames(std::string& problem) const {
    for (const TreeNode& node : trees.nodes) {
      const bool named = node.kind == TreeKind::Leaf || node.kind == TreeKind::Assign;
      std::string hiddenBy;
      if (!named || !IsParam(node.reg) || names.CanName(node.reg - kFirstParamRegister, hiddenBy)) {
        continue;
      }
      problem = InstructionName(file, node.instruction) + ": no script can name parameter " +
                file.params[node.reg - kFirstParamRegister].name +
                ": in statements the name stands for " + hiddenBy;
      return false;
    }
    return true;
  }

  // The pool holds each constant where its first literal stands. Before a
  // statement that first reads constants out of the pool's order, bare
  // literals pool the ones it reads too early; the ones never read come last.
  void PlaceConstants() {
    uint32_t pooled = 0;
    for (const int32_t root : trees.statements) {
      std::vector<uint32_t> first;
      FirstConstants(root, pooled, first);
      uint32_t start = pooled;
      while (!InPoolOrder(first, start)) ++start;
      for (; pooled < start; ++pooled) AddBare(static_cast<uint8_t>(kFirstConstantRegister + pooled));
      roots.push_back(root);
      for (const uint32_t index : first) pooled = std::max(pooled, index + 1);
    }
    for (; pooled < file.constantBits.size(); ++pooled) {
      AddBare(static_cast<uint8_t>(kFirstConstantRegister + pooled));
    }
  }

  // The constants `index` reads that are not in the first `pooled`, in the
  // order of their first literals, each once.
  void FirstConstants(int32_t index, uint32_t pooled, std::vector<uint32_t>& first) const {
    if (index < 0) return;
    const TreeNode& node = trees.nodes[index];
    if (node.kind == TreeKind::Leaf && IsConstant(node.reg)) {
      const uint32_t constant = node.reg - kFirstConstantRegister;
      if (constant >= pooled && std::find(first.begin(), first.end(), constant) == first.end()) {
        first.push_back(constant);
      }
    }
    FirstConstants(node.left, pooled, first);
    FirstConstants(node.right, pooled, first);
  }

  // Whether the constants of `first` from `start` on come as start, start + 1, ...
  static bool InPoolOrder(const std::vector<uint32_t>& first, uint32_t start) {
    uint32_t next = start;
    for (const uint32_t index : first) {
      if (index < start) continue;
      if (index != next) return false;
      ++next;
    }
    return true;
  }

  // A flag set for no read by name is a bare statement's: "Time;" or a
  // parameter's name.
  bool ExplainFlags(std::string& problem) {
    uint32_t read = 0;
    for (const TreeNode& node : trees.nodes) {
      if (node.kind != TreeKind::Leaf) continue;
      if (node.reg == kRegisterTime || node.reg == kRegisterElapsed) read |= kUsesTime;
      if (IsParam(node.reg)) read |= kUsesParams;
    }
    const uint32_t unexplained = *file.flags & ~read;
    if ((unexplained & kUsesTime) != 0) AddBare(kRegisterTime);
    if ((unexplained & kUsesParams) == 0) return true;
    for (size_t i = 0; i < file.params.size(); ++i) {
      std::string hiddenBy;
      if (!names.CanName(i, hiddenBy)) continue;
      AddBare(static_cast<uint8_t>(kFirstParamRegister + i));
      return true;
    }
    problem = "the UsesParams flag is set, but the file has no parameter a script can read";
    return false;
  }

  void AddBare(uint8_t reg) {
    trees.nodes.push_back({TreeKind::Leaf, 0, reg, 0, -1, -1, 0});
    roots.push_back(static_cast<int32_t>(trees.nodes.size() - 1));
  }

  void PrintHeader(ScriptPrinter& printer) const {
    printer.Token(TokenKind::UserParams, TokenText(TokenKind::UserParams));
    for (size_t i = 0; i < file.params.size(); ++i) {
      if (i > 0) printer.Token(TokenKind::Comma, TokenText(TokenKind::Comma));
      printer.Token(TokenKind::Identifier, file.params[i].name);
    }
    printer.Token(TokenKind::Semicolon, TokenText(TokenKind::Semicolon));
    Declare(printer, TokenKind::Input, kInputSources.At(*file.inputSource));
    Declare(printer, TokenKind::Output, kOutputForms.At(*file.outputForm));
    printer.Token(TokenKind::BeginScript, TokenText(TokenKind::BeginScript));
  }

  static void Declare(ScriptPrinter& printer, TokenKind keyword, TokenKind value) {
    printer.Token(keyword, TokenText(keyword));
    printer.Token(value, TokenText(value));
    printer.Token(TokenKind::Semicolon, TokenText(TokenKind::Semicolon));
  }

  const CompiledFile& file;
  CodeTrees& trees;
  Names names;
  std::vector<int32_t> roots;  // the statements to print, bare ones among them
};

}  // namespace

DecompileResult DecompileScript(std::span<const uint8_t> bytes) {
  DecompileResult result;
  CompiledFile file;
  FileProblem invalid;
  if (!VerifyCompiledFile(bytes, file, &invalid)) {
    result.problem = "offset " + std::to_string(invalid.offset) + ": " + invalid.reason;
    return result;
  }
  CodeTrees trees;
  if (!BuildCodeTrees(file, trees, result.problem)) return result;
  result.rebuilt = Rebuilder(file, trees).Run(result.script, result.problem);
  return result;
}

}  // namespace vetrasc
