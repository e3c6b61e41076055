// Register allocation and code emission: the syntax tree of a body into the
// constant pool, the code and the flags of the compiled file.
#ifndef VETRASC_COMPILER_BACK_END_H_
#define VETRASC_COMPILER_BACK_END_H_

#include <cstdint>
#include <span>
#include <vector>

#include "compiler/bytecode_buffer.h"
#include "compiler/reporter.h"
#include "compiler/syntax_node.h"
#include "vetrasc/compiler.h"

namespace vetrasc {

/// What the parser hands the back end besides the tree.
struct ParsedBody {
  NodeId statements = kNoNode;      // the first Sequence; none for a body without code
  uint32_t leafStatementFlags = 0;  // what the statements left out of the tree read
  std::span<const float> constants;
  uint32_t flagsOffset = 0;  // the header's flags, appended as 0 and patched here
};

/// Allocates the body's registers, patches the flags, then appends the
/// constant pool, the code size and the code. Each span of `statements`, if
/// any, says whether its statement emits code and learns which instructions
/// it has. False when the tree is too deep, with nothing emitted.
bool EmitBody(SyntaxTree& tree, const ParsedBody& body, std::vector<StatementSpan>* statements,
              BytecodeBuffer& buffer, Reporter& reporter);

/// Gives every node under `root` the temporary it computes into, `root` at
/// `depth` (a Sequence starts again at 0), and rewrites every assignment into
/// a move. False, after the too-deep diagnostic, when a node needs a
/// temporary past the last.
bool AllocateRegisters(SyntaxTree& tree, NodeId root, uint32_t depth, Reporter& reporter);
/// What the allocated subtree reads: kUsesTime, kUsesParams.
uint32_t ComputeFlags(const SyntaxTree& tree, NodeId root);
/// What one node reads by itself: a leaf's flag, if it has one.
uint32_t LeafFlags(const SyntaxNode& node);
/// The constant pool section: the count, then each constant.
void EmitConstants(std::span<const float> constants, BytecodeBuffer& buffer);
/// The instructions of the allocated subtree, operands before their users.
void EmitCode(const SyntaxTree& tree, NodeId root, BytecodeBuffer& buffer);

}  // namespace vetrasc

#endif  // VETRASC_COMPILER_BACK_END_H_
