// The top of the parser: section order, header declarations and the body.
#include <algorithm>
#include <new>

#include "compiler/back_end.h"
#include "compiler/messages.h"
#include "compiler/script_compiler.h"
#include "vocabulary/token_text.h"

namespace vetrasc {

// "Input" and "Output" take one keyword each, written as its place in `values`.
struct ScriptCompiler::DeclarationRule {
  TokenKind keyword;
  TokenKindRange values;
  const char* missingKeyword;
  const char* missingSemicolon;
};

namespace {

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
  if (CurrentKind() != TokenKind::BeginScript) return Fail(messages::kExpectedBeginScript);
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
    if (CurrentKind() != TokenKind::Semicolon) return Fail(messages::kExpectedSemicolon);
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
  if (CurrentKind() != TokenKind::UserParams) return Fail(messages::kExpectedParamList);
  NextToken();
  while (CurrentKind() != TokenKind::Semicolon) {
    if (CurrentKind() != TokenKind::Identifier) {
      return Fail(messages::kParamListSyntax);
    }
    if (!AddParam(lexer.CurrentSource())) return false;
    if (observer != nullptr) observer->Parameter(lexer.CurrentSource(), CurrentSpan());
    NextToken();
    if (CurrentKind() == TokenKind::Comma) NextToken();
  }
  NextToken();
  uint32_t blockSize = 1;  // the count byte, then each name and its NUL
  for (uint32_t i = 0; i < paramCount; ++i) {
    blockSize += static_cast<uint32_t>(paramNames[i].size()) + 1;
  }
  buffer.AppendU32(blockSize);
  buffer.AppendU8(static_cast<uint8_t>(paramCount));
  for (uint32_t i = 0; i < paramCount; ++i) buffer.AppendName(paramNames[i]);
  return true;
}

bool ScriptCompiler::AddParam(std::string_view name) {
  if (paramCount == kMaxParams) return Fail(messages::kTooManyParams);
  if (std::find(paramNames, paramNames + paramCount, name) != paramNames + paramCount) {
    return Fail(messages::kSameParamName);
  }
  paramNames[paramCount++] = name;
  return true;
}

// input := "Input" source ";"
bool ScriptCompiler::ParseInput() {
  static constexpr DeclarationRule kInput = {TokenKind::Input, kInputSources,
                                             messages::kExpectedInput, messages::kInputSemicolon};
  return ParseDeclaration(kInput);
}

// output := "Output" form ";"
bool ScriptCompiler::ParseOutput() {
  static constexpr DeclarationRule kOutput = {TokenKind::Output, kOutputForms,
                                              messages::kExpectedOutput, messages::kOutputSemicolon};
  return ParseDeclaration(kOutput);
}

bool ScriptCompiler::ParseDeclaration(const DeclarationRule& rule) {
  if (CurrentKind() != rule.keyword) return Fail(rule.missingKeyword);
  NextToken();
  if (!rule.values.Contains(CurrentKind())) return Fail(messages::kInvalidInputType);
  const uint32_t value = rule.values.Place(CurrentKind());
  NextToken();
  if (CurrentKind() != TokenKind::Semicolon) return Fail(rule.missingSemicolon);
  NextToken();
  buffer.AppendU32(value);
  return true;
}

}  // namespace vetrasc
