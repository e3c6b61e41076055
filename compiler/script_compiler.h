// One compilation of a script text into the compiled file format.
#ifndef VETRASC_COMPILER_SCRIPT_COMPILER_H_
#define VETRASC_COMPILER_SCRIPT_COMPILER_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "compiler/compile.h"
#include "compiler/compiled_format.h"
#include "compiler/lexer.h"
#include "compiler/syntax_node.h"
#include "compiler/token_kind.h"
#include "vetrasc/compiler.h"

namespace vetrasc {

// Parentheses, unary minus signs and function arguments nest at most this
// deep; each level costs a few stack frames, so this keeps deep input far
// from the end of the stack.
constexpr uint32_t kMaxNesting = 1000;

/// Holds the whole state of one compilation: lexer, parsers, back end and the
/// bytecode buffer the compiled file is assembled in. It does no I/O.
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
  /// are empty. result.diagnostics is the caller's.
  bool Compile(std::string_view text, DiagnosticSink* diagnostics, bool sourceMap,
               CompileResult& result);

 private:
  // Diagnostics and the bytecode buffer (script_compiler.cpp).
  void Reset(std::string_view text, DiagnosticSink* diagnostics, std::vector<StatementSpan>* spans);
  bool CopyBytes(std::vector<uint8_t>& bytes);
  void Report(const char* message) { ReportAt(lexer.CurrentLine(), message); }
  void ReportAt(int64_t atLine, const char* message);
  uint32_t BytesWritten() const { return static_cast<uint32_t>(writePosition - buffer); }
  bool WriteAt(const void* source, uint32_t length, uint32_t offset);
  bool Append(const void* source, uint32_t length);
  void AppendU8(uint8_t value) { Append(&value, 1); }
  void AppendU16(uint16_t value);
  void AppendU32(uint32_t value);
  void AppendFloat(float value);
  void AppendName(const char* name);
  void WriteU32At(uint32_t value, uint32_t offset);

  // The current token.
  bool NextToken() { return lexer.NextToken(); }
  TokenKind CurrentKind() const { return lexer.CurrentKind(); }
  const char* CurrentText() const { return lexer.CurrentText(); }

  // Script structure and header declarations (header_parser.cpp).
  struct DeclarationRule;
  bool ParseScript();
  bool ParseSections();
  bool ParseBody(NodeId& head);
  bool AddStatementSpan(size_t offset, size_t length, bool emitsCode);
  bool EmitBody(NodeId body, uint32_t flagsOffset);
  bool ParseUserParams();
  bool ParseInput();
  bool ParseOutput();
  bool ParseDeclaration(const DeclarationRule& rule);
  bool AddParam(const char* name);
  int FindParam(const char* name) const;

  // Statements, expressions and names (expression_parser.cpp).
  NodeId ParseStatement();
  NodeId ParseAssignment(NodeId target);
  NodeId ParseExpression();
  NodeId ParseTerm();
  NodeId ParsePrimary();
  NodeId ParseGroup();
  NodeId ParseNested(NodeId (ScriptCompiler::*parse)());
  NodeId ParseNumber();
  NodeId ParseName();
  NodeId ParseCall(uint8_t function);
  bool LookupVariable(const char* name, uint8_t& reg);
  bool LookupMatrix(const char* digits, uint8_t& reg);
  static bool LookupFunction(const char* name, uint8_t& number);
  int AddConstant(float value);
  NodeId MakeNode(NodeKind kind, int value, NodeId left, NodeId right);

  // Register allocation and code emission (back_end.cpp).
  bool AllocateRegisters(NodeId root, uint32_t depth);
  uint32_t ComputeFlags(NodeId root) const;
  static uint32_t LeafFlags(const SyntaxNode& node);
  void EmitConstants();
  void EmitStatements(NodeId body);
  void EmitCode(NodeId root);
  uint32_t InstructionsWritten(uint32_t codeStart) const;
  void EmitInstruction(const SyntaxNode& node);

  DiagnosticSink* sink = nullptr;
  std::vector<StatementSpan>* statements = nullptr;  // the source map, when asked for
  Lexer lexer;
  char paramNames[kMaxParams][kMaxTokenLength + 1];
  uint32_t paramCount = 0;
  float constants[kMaxConstants];
  uint32_t constantCount = 0;
  uint8_t buffer[kMaxBytecodeSize];
  uint8_t* writePosition = buffer;
  bool failed = false;
  uint32_t parenDepth = 0;
  uint32_t nestingDepth = 0;        // recursion depth of ParsePrimary
  bool abandoned = false;           // a diagnostic ended the parse; report nothing more
  uint32_t leafStatementFlags = 0;  // what the statements left out of the tree read
  SyntaxTree tree;
};

}  // namespace vetrasc

#endif  // VETRASC_COMPILER_SCRIPT_COMPILER_H_
