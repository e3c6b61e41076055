// Register allocation and code emission.
//
// Bodies chain their statements through right links and operator chains nest
// on the left, both without bound, so the walks follow parent links instead
// of recursing: any tree is walked in constant stack space.
#include "compiler/back_end.h"

#include "format/compiled_format.h"

namespace vetrasc {
namespace {

// The register a node's value is found in: a Leaf's own, else the one its
// instruction writes; 0 for a missing operand.
int RegisterOf(const SyntaxTree& tree, NodeId node) {
  if (node == kNoNode) return 0;
  const SyntaxNode& n = tree[node];
  return n.kind == NodeKind::Leaf ? n.value : n.reg;
}

// Pre-order: a node, then its left subtree, then its right subtree.
NodeId NextInPreOrder(const SyntaxTree& tree, NodeId node, NodeId root) {
  if (tree[node].left != kNoNode) return tree[node].left;
  if (tree[node].right != kNoNode) return tree[node].right;
  for (; node != root; node = tree[node].parent) {
    const SyntaxNode& parent = tree[tree[node].parent];
    if (node == parent.left && parent.right != kNoNode) return parent.right;
  }
  return kNoNode;
}

// Post-order: the left subtree, then the right subtree, then the node.
NodeId FirstInPostOrder(const SyntaxTree& tree, NodeId node) {
  for (;;) {
    const SyntaxNode& n = tree[node];
    if (n.left != kNoNode) {
      node = n.left;
    } else if (n.right != kNoNode) {
      node = n.right;
    } else {
      return node;
    }
  }
}

NodeId NextInPostOrder(const SyntaxTree& tree, NodeId node, NodeId root) {
  if (node == root) return kNoNode;
  const NodeId parent = tree[node].parent;
  const SyntaxNode& p = tree[parent];
  if (node == p.left && p.right != kNoNode) return FirstInPostOrder(tree, p.right);
  return parent;
}

// A left operand shares its parent's temporary and a right operand takes the
// next one; every statement starts again at 0. Parents are visited first, so
// a parent's reg already holds its depth.
uint32_t DepthOf(const SyntaxTree& tree, NodeId node, NodeId root, uint32_t rootDepth) {
  if (tree[node].kind == NodeKind::Sequence) return 0;
  if (node == root) return rootDepth;
  const NodeId parent = tree[node].parent;
  return tree[parent].reg + (node == tree[parent].right ? 1u : 0u);
}

// An assignment becomes a move into its target's register; the target leaf
// leaves the tree and the expression becomes the only operand.
void RewriteAssignments(SyntaxTree& tree, NodeId root) {
  for (NodeId n = FirstInPostOrder(tree, root); n != kNoNode; n = NextInPostOrder(tree, n, root)) {
    SyntaxNode& node = tree[n];
    if (node.kind != NodeKind::Assign) continue;
    node.reg = static_cast<uint8_t>(RegisterOf(tree, node.left));
    node.left = node.right;
    node.right = kNoNode;
  }
}

// Statement by statement, in source order; with a source map each span
// learns where its instructions are.
void EmitStatements(const SyntaxTree& tree, NodeId body, std::vector<StatementSpan>* statements,
                    BytecodeBuffer& buffer) {
  const uint32_t codeStart = buffer.BytesWritten();
  const auto instructionsWritten = [&buffer, codeStart] {
    return (buffer.BytesWritten() - codeStart) / kInstructionSize;
  };
  NodeId link = body;
  if (statements == nullptr) {
    for (; link != kNoNode; link = tree[link].right) EmitCode(tree, tree[link].left, buffer);
    return;
  }
  for (StatementSpan& span : *statements) {
    span.firstInstruction = instructionsWritten();
    if (span.instructionCount == 0) continue;
    EmitCode(tree, tree[link].left, buffer);
    link = tree[link].right;
    span.instructionCount = instructionsWritten() - span.firstInstruction;
  }
}

// One byte at a time: a code section that overflows fills the buffer to its
// last byte and reports each byte that does not fit.
void EmitInstruction(const SyntaxTree& tree, const SyntaxNode& node, BytecodeBuffer& buffer) {
  const int a = node.kind == NodeKind::Call ? node.value : RegisterOf(tree, node.left);
  buffer.AppendU8(static_cast<uint8_t>(node.kind));
  buffer.AppendU8(static_cast<uint8_t>(a));
  buffer.AppendU8(static_cast<uint8_t>(RegisterOf(tree, node.right)));
  buffer.AppendU8(node.reg);
}

}  // namespace

// A body without statements gets the back end too: no flags of its own, no code.
bool EmitBody(SyntaxTree& tree, const ParsedBody& body, std::vector<StatementSpan>* statements,
              BytecodeBuffer& buffer, Reporter& reporter) {
  if (body.statements != kNoNode && !AllocateRegisters(tree, body.statements, 0, reporter)) {
    return false;
  }
  buffer.WriteU32At(ComputeFlags(tree, body.statements) | body.leafStatementFlags,
                    body.flagsOffset);
  EmitConstants(body.constants, buffer);
  // The code size is known only after the code is emitted.
  const uint32_t codeSizeOffset = buffer.BytesWritten();
  buffer.AppendU32(0);
  const uint32_t codeStart = buffer.BytesWritten();
  EmitStatements(tree, body.statements, statements, buffer);
  buffer.WriteU32At(buffer.BytesWritten() - codeStart, codeSizeOffset);
  return true;
}

bool AllocateRegisters(SyntaxTree& tree, NodeId root, uint32_t depth, Reporter& reporter) {
  for (NodeId n = root; n != kNoNode; n = NextInPreOrder(tree, n, root)) {
    const uint32_t d = DepthOf(tree, n, root, depth);
    SyntaxNode& node = tree[n];
    node.reg = 0;
    if (node.kind == NodeKind::Leaf) continue;
    if (d >= kTemporaryCount) {
      return reporter.Fail(
          "Too deep of tree. Unable to process file. Either increase stack size or simplify "
          "line.");
    }
    node.reg = static_cast<uint8_t>(d);
  }
  RewriteAssignments(tree, root);
  return true;
}

// Runs on the allocated tree, where assignment targets are gone: only reads count.
uint32_t ComputeFlags(const SyntaxTree& tree, NodeId root) {
  if (root == kNoNode) return 0;
  uint32_t flags = 0;
  for (NodeId n = FirstInPostOrder(tree, root); n != kNoNode; n = NextInPostOrder(tree, n, root)) {
    flags |= LeafFlags(tree[n]);
  }
  return flags;
}

uint32_t LeafFlags(const SyntaxNode& node) {
  if (node.kind != NodeKind::Leaf) return 0;
  if (node.value >= kFirstParamRegister && node.value <= kLastParamRegister) return kUsesParams;
  if (node.value == kRegisterTime || node.value == kRegisterElapsed) return kUsesTime;
  return 0;
}

void EmitConstants(std::span<const float> constants, BytecodeBuffer& buffer) {
  buffer.AppendU32(static_cast<uint32_t>(constants.size()));
  for (const float constant : constants) buffer.AppendFloat(constant);
}

void EmitCode(const SyntaxTree& tree, NodeId root, BytecodeBuffer& buffer) {
  for (NodeId n = FirstInPostOrder(tree, root); n != kNoNode; n = NextInPostOrder(tree, n, root)) {
    const SyntaxNode& node = tree[n];
    if (node.kind != NodeKind::Leaf && node.kind != NodeKind::Sequence) {
      EmitInstruction(tree, node, buffer);
    }
  }
}

}  // namespace vetrasc
