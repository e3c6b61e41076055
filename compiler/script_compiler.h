// One compilation of a script text into the compiled file format.
#ifndef VETRASC_COMPILER_SCRIPT_COMPILER_H_
#define VETRASC_COMPILER_SCRIPT_COMPILER_H_

#include <cstdint>
#include <memory>

#include "compiler/compiled_format.h"
#include "compiler/syntax_node.h"
#include "compiler/token_kind.h"

namespace vetrasc {

/// Receives every diagnostic, printf-style; the compiler always passes
/// "Line %d: %s" with the zero-based line and the message.
using DiagnosticCallback = void (*)(const char* format, ...);

// A token's text is cut to this many characters without a message.
constexpr uint32_t kMaxTokenLength = 255;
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

  /// Compiles the NUL-terminated `text`. On success hands over a copy of the
  /// compiled bytes and their number; on failure leaves both untouched, except
  /// that a failed copy leaves `outSize` set and `outBytes` empty.
  bool Compile(const char* text, DiagnosticCallback callback, std::unique_ptr<uint8_t[]>& outBytes,
               uint32_t& outSize);

  // The lexer, public so that it can be driven on its own.

  /// Starts a compilation of `text`: every field read before it is written.
  void Reset(const char* text, DiagnosticCallback callback);
  /// Makes the next token current; false at the end of the text, where the
  /// text becomes empty and the kind stays that of the last token.
  bool NextToken();
  TokenKind CurrentKind() const { return tokenKind; }
  const char* CurrentText() const { return tokenText; }
  /// Zero-based line of the current token: the line feeds before the cursor.
  int32_t CurrentLine() const { return line; }

 private:
  // Diagnostics and the bytecode buffer (script_compiler.cpp).
  void Report(const char* message) { ReportAt(line, message); }
  void ReportAt(int32_t atLine, const char* message);
  uint32_t BytesWritten() const { return static_cast<uint32_t>(writePosition - buffer); }
  bool WriteAt(const void* source, uint32_t length, uint32_t offset);
  bool Append(const void* source, uint32_t length);
  void AppendU8(uint8_t value) { Append(&value, 1); }
  void AppendU16(uint16_t value);
  void AppendU32(uint32_t value);
  void AppendFloat(float value);
  void AppendName(const char* name);
  void WriteU32At(uint32_t value, uint32_t offset);

  // Lexer (lexer.cpp).
  bool ReadChar(char& c);
  bool SkipToToken(char& first);

  // Script structure and header declarations (header_parser.cpp).
  struct DeclarationRule;
  bool ParseScript();
  bool ParseSections();
  bool ParseBody(NodeId& head);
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
  int AddConstant(float value);
  NodeId MakeNode(NodeKind kind, int value, NodeId left, NodeId right);

  // Register allocation and code emission (back_end.cpp).
  bool AllocateRegisters(NodeId root, uint32_t depth);
  uint32_t ComputeFlags(NodeId root) const;
  static uint32_t LeafFlags(const SyntaxNode& node);
  void EmitConstants();
  void EmitCode(NodeId root);
  void EmitInstruction(const SyntaxNode& node);

  DiagnosticCallback callback = nullptr;
  const char* start = nullptr;
  const char* end = nullptr;
  const char* cursor = nullptr;
  char tokenText[kMaxTokenLength + 1] = {};
  TokenKind tokenKind = TokenKind::Invalid;
  int32_t line = 0;
  int32_t tokenLine = 0;  // line of the last token read, kept at the end of the text
  char paramNames[kMaxParams][kMaxTokenLength + 1];
  uint32_t paramCount = 0;
  float constants[kMaxConstants];
  uint32_t constantCount = 0;
  uint8_t buffer[kMaxBytecodeSize];
  uint8_t* writePosition = buffer;
  bool failed = false;
  uint32_t parenDepth = 0;
  uint32_t nestingDepth = 0;  // recursion depth of ParsePrimary
  bool abandoned = false;
  uint32_t leafStatementFlags = 0;  // what the statements left out of the tree read     // a
                                    // diagnostic ended the parse; report nothing more
  SyntaxTree tree;
};

}  // namespace vetrasc

#endif  // VETRASC_COMPILER_SCRIPT_COMPILER_H_
