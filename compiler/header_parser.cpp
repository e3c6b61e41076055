// The top of the parser: section order, header declarations and the body.
#include <cstring>
#include <new>

#include "compiler/back_end.h"
#include "compiler/script_compiler.h"

namespace vetrasc {

// "Input" and "Output" take one keyword each; the keywords' token kinds run in
// the same order as the values written for them.
struct ScriptCompiler::DeclarationRule {
  TokenKind keyword;
  TokenKind firstValue;
  TokenKind lastValue;
  const char* missingKeyword;
  const char* missingSemicolon;
};

namespace {

constexpr int Ordinal(TokenKind kind) {
  return static_cast<int>(kind);
}

static_assert(Ordinal(TokenKind::UV) - Ordinal(TokenKind::CSNormal) ==
              static_cast<int>(InputSource::UV));
static_assert(Ordinal(TokenKind::TexCoord4Proj) - Ordinal(TokenKind::TexCoord2) ==
              static_cast<int>(OutputForm::TexCoord4Proj));

StatementForm FormOf(NodeKind kind) {
  if (kind == NodeKind::Leaf) return StatementForm::Operand;
  return kind == NodeKind::Assign ? StatementForm::Assignment : StatementForm::Expression;
}

}  // namespace

// script := params input output "BeginScript" { statement ";" } "EndScript"
bool ScriptCompiler::ParseScript() {
  const bool ok = ParseSections();
  tree.Clear();
  return ok;
}

bool ScriptCompiler::ParseSections() {
  NextToken();
  buffer.AppendU16(kFormatVersion);
  if (!ParseUserParams() || !ParseInput() || !ParseOutput()) return false;
  // The flags depend on the whole body; patched once it is compiled.
  const uint32_t flagsOffset = buffer.BytesWritten();
  buffer.AppendU32(0);
  if (CurrentKind() != TokenKind::BeginScript) return Fail("Expected token BeginScript");
  NextToken();
  NodeId body = kNoNode;
  if (!ParseBody(body)) return false;
  return EmitBody(tree, {body, leafStatementFlags, {constants, constantCount}, flagsOffset},
                  statements, buffer, reporter);
}

// body := { statement ";" } "EndScript"; a chain of Sequence nodes in source order.
bool ScriptCompiler::ParseBody(NodeId& head) {
  NodeId tail = kNoNode;
  while (CurrentKind() != TokenKind::EndScript) {
    const size_t statementOffset = lexer.CurrentOffset();
    const NodeId statement = ParseStatement();
    if (abandoned) return false;
    if (CurrentKind() != TokenKind::Semicolon) return Fail("Expected semicolon at end of line");
    const size_t statementLength = lexer.CurrentOffset() + lexer.CurrentLength() - statementOffset;
    const bool emitsCode = statement != kNoNode && tree[statement].kind != NodeKind::Leaf;
    if (statement != kNoNode &&
        !AddStatementSpan(statementOffset, statementLength, tree[statement].kind)) {
      return false;
    }
    NextToken();
    if (statement == kNoNode) return false;
    // A statement that is only a name or a number emits no code: the flags
    // keep what it reads and its node is given back at once, so bodies of
    // millions of such statements cost no tree.
    if (!emitsCode) {
      leafStatementFlags |= LeafFlags(tree[statement]);
      tree.ReleaseNewest(statement);
      continue;
    }
    const NodeId link = MakeNode(NodeKind::Sequence, 0, statement, kNoNode);
    if (link == kNoNode) return false;
    if (tail == kNoNode) {
      head = link;
    } else {
      tree.SetRight(tail, link);
    }
    tail = link;
  }
  if (observer != nullptr) observer->BodyEnd(CurrentSpan());
  return true;
}

// A statement that parsed whole, for the observer and the source map. Until
// the code is emitted, a span's instruction count only says whether the
// statement emits any (1) or none (0).
bool ScriptCompiler::AddStatementSpan(size_t offset, size_t length, NodeKind kind) {
  if (observer != nullptr) observer->Statement(FormOf(kind), {offset, length});
  if (statements == nullptr) return true;
  const bool emitsCode = kind != NodeKind::Leaf;
  try {
    statements->push_back({offset, length, 0, emitsCode ? 1u : 0u});
    return true;
  } catch (const std::bad_alloc&) {
    return Fail("Out of memory");
  }
}

// params := "UserParams" { name [","] } ";"
bool ScriptCompiler::ParseUserParams() {
  if (CurrentKind() != TokenKind::UserParams) return Fail("Expected token ParamList");
  NextToken();
  while (CurrentKind() != TokenKind::Semicolon) {
    if (CurrentKind() != TokenKind::Identifier) {
      return Fail("Invalid syntax in parameter list: Proper format: ParamList Var1, Var2, ...;");
    }
    if (!AddParam(CurrentText())) return false;
    if (observer != nullptr) observer->Parameter(CurrentText(), CurrentSpan());
    NextToken();
    if (CurrentKind() == TokenKind::Comma) NextToken();
  }
  NextToken();
  uint32_t blockSize = 1;  // the count byte, then each name and its NUL
  for (uint32_t i = 0; i < paramCount; ++i) {
    blockSize += static_cast<uint32_t>(std::strlen(paramNames[i])) + 1;
  }
  buffer.AppendU32(blockSize);
  buffer.AppendU8(static_cast<uint8_t>(paramCount));
  for (uint32_t i = 0; i < paramCount; ++i) buffer.AppendName(paramNames[i]);
  return true;
}

bool ScriptCompiler::AddParam(const char* name) {
  if (paramCount == kMaxParams) return Fail("Too many user parameters are specified");
  if (FindParam(name) >= 0) return Fail("Two parameters have the same name");
  std::strcpy(paramNames[paramCount++], name);
  return true;
}

int ScriptCompiler::FindParam(const char* name) const {
  for (uint32_t i = 0; i < paramCount; ++i) {
    if (std::strcmp(paramNames[i], name) == 0) return static_cast<int>(i);
  }
  return -1;
}

// input := "Input" source ";"
bool ScriptCompiler::ParseInput() {
  static constexpr DeclarationRule kInput = {TokenKind::Input, TokenKind::CSNormal, TokenKind::UV,
                                             "Expected token Input",
                                             "Expected semicolon at the end of the input type"};
  return ParseDeclaration(kInput);
}

// output := "Output" form ";"
bool ScriptCompiler::ParseOutput() {
  static constexpr DeclarationRule kOutput = {TokenKind::Output, TokenKind::TexCoord2,
                                              TokenKind::TexCoord4Proj, "Expected token Output",
                                              "Expected semicolon at the end of the output type"};
  return ParseDeclaration(kOutput);
}

bool ScriptCompiler::ParseDeclaration(const DeclarationRule& rule) {
  if (CurrentKind() != rule.keyword) return Fail(rule.missingKeyword);
  NextToken();
  if (Ordinal(CurrentKind()) < Ordinal(rule.firstValue) ||
      Ordinal(CurrentKind()) > Ordinal(rule.lastValue)) {
    return Fail("Invalid input type");  // for outputs too
  }
  const auto value = static_cast<uint32_t>(Ordinal(CurrentKind()) - Ordinal(rule.firstValue));
  NextToken();
  if (CurrentKind() != TokenKind::Semicolon) return Fail(rule.missingSemicolon);
  NextToken();
  buffer.AppendU32(value);
  return true;
}

}  // namespace vetrasc
