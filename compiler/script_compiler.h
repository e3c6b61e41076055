// One compilation of a script text into the compiled file format.
#ifndef VETRASC_COMPILER_SCRIPT_COMPILER_H_
#define VETRASC_COMPILER_SCRIPT_COMPILER_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "compiler/bytecode_buffer.h"
#include "compiler/comparison_tracker.h"
#include "compiler/compile.h"
#include "compiler/lexer.h"
#include "compiler/reporter.h"
#include "compiler/syntax_node.h"
#include "compiler/syntax_observer.h"
#include "format/compiled_format.h"
#include "vetrasc/compiler.h"
#include "vocabulary/token_kind.h"

namespace vetrasc {

// Parentheses, unary minus signs and function arguments nest at most this
// deep; each level costs a few stack frames, so this keeps deep input far
// from the end of the stack.
constexpr uint32_t kMaxNesting = 1000;

/// One compilation: owns the lexer, the reporter, the bytecode buffer and the
/// syntax tree, and parses with them; the back end (back_end.h) compiles the
/// body the parsers leave. It does no I/O.
class ScriptCompiler {
 public:
  /// `nodeBlockShift` sizes the syntax tree's arena blocks (see SyntaxTree).
  explicit ScriptCompiler(unsigned nodeBlockShift = SyntaxTree::kDefaultBlockShift)
      : tree(nodeBlockShift) {}
  ScriptCompiler(const ScriptCompiler&) = delete;
  ScriptCompiler& operator=(const ScriptCompiler&) = delete;

  /// Compiles `text`, which ends at its first NUL, reporting each diagnostic
  /// to `diagnostics` (none: silently). Sets result.succeeded, and on success
  /// result.bytes and, with `sourceMap`, result.statements; on failure both
  /// are empty. result.diagnostics is the caller's. `syntax`, if any, is
  /// told what the parser recognises.
  bool Compile(std::string_view text, DiagnosticSink* diagnostics, bool sourceMap,
               CompileResult& result, SyntaxObserver* syntax = nullptr);

 private:
  // Starting over and handing out the bytes (script_compiler.cpp).
  void Reset(std::string_view text, DiagnosticSink* diagnostics, std::vector<StatementSpan>* spans,
             SyntaxObserver* syntax);
  bool CopyBytes(std::vector<uint8_t>& bytes);
  void TellRest();

  // Diagnostics, at the current token.
  void Report(std::string_view message) { reporter.Report(message); }
  Failure Fail(std::string_view message) { return reporter.Fail(message); }
  Failure FailAfterToken(std::string_view message) { return reporter.FailAfterToken(message); }

  // The current token; the lexer tells the observer of each.
  bool NextToken() { return lexer.NextToken(); }
  TokenKind CurrentKind() const { return lexer.CurrentKind(); }
  TextSpan CurrentSpan() const { return {lexer.CurrentOffset(), lexer.CurrentLength()}; }
  const char* CurrentText() const { return lexer.CurrentText(); }

  // Script structure and header declarations (header_parser.cpp).
  struct DeclarationRule;
  bool ParseScript();
  bool ParseSections();
  bool ParseBody(NodeId& head);
  bool AddStatementSpan(size_t offset, size_t length, NodeKind kind);
  bool ParseUserParams();
  bool ParseInput();
  bool ParseOutput();
  bool ParseDeclaration(const DeclarationRule& rule);
  bool AddParam(std::string_view name);

  // Statements, expressions and names (expression_parser.cpp).
  NodeId ParseStatement();
  NodeId ParseAssignment(NodeId target);
  NodeId ParseExpression(uint8_t level = 0);
  NodeId ParseOperand(uint8_t level);
  // The operands' places for the observer (comparison_tracker.cpp), out of
  // the parser's frames.
  void TrackExpression(uint8_t level);
  void TrackRightOperand(uint8_t level);
  void TrackRightOperandEnd(uint8_t level, TokenKind op);
  NodeId ParsePrimary();
  NodeId ParseGroup();
  NodeId ParseNested(NodeId (ScriptCompiler::*parse)());
  NodeId ParseNumber();
  NodeId ParseName();
  NodeId ParseCall(uint8_t function);
  int AddConstant(float value);
  NodeId MakeNode(NodeKind kind, int value, NodeId left, NodeId right);

  std::vector<StatementSpan>* statements = nullptr;  // the source map, when asked for
  SyntaxObserver* observer = nullptr;
  TextSpan lastName;  // the last name resolved to a register, for the observer
  ComparisonTracker comparisons;  // for the observer
  Lexer lexer;
  Reporter reporter{lexer};
  std::string_view paramNames[kMaxParams];  // in the text, cut as the lexer cuts them
  uint32_t paramCount = 0;
  float constants[kMaxConstants];
  uint32_t constantCount = 0;
  BytecodeBuffer buffer{reporter};
  uint32_t parenDepth = 0;          // open groups and function arguments
  uint32_t nestingDepth = 0;        // "(", "-" and arguments open, up to kMaxNesting
  bool abandoned = false;           // a diagnostic ended the parse; report nothing more
  uint32_t leafStatementFlags = 0;  // what the statements left out of the tree read
  SyntaxTree tree;
};

}  // namespace vetrasc

#endif  // VETRASC_COMPILER_SCRIPT_COMPILER_H_
