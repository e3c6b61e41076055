// The statements of a compiled file as the trees the back end emitted them
// from. The code is the trees in post-order, each operation writing the
// temporary of its depth, so every operation's operands are fixed by the
// temporaries it reads. Only assignments are open to more than one reading:
// a move into a register that the next instruction reads may be a statement
// of its own ("a = 2; Sin(a);") or nested in that instruction's expression
// ("Sin(a = 2);"). The two give the same code and differ in the usage flags
// only, since the nested one reads its target without naming it; the trees
// take a read by name wherever the flags allow one, and nest otherwise.
#ifndef VETRASC_ANALYSIS_CODE_TREE_H_
#define VETRASC_ANALYSIS_CODE_TREE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "format/compiled_file_reader.h"

namespace vetrasc {

enum class TreeKind : uint8_t {
  Leaf,    // a register read by name or literal: `reg`
  Binary,  // `opcode` of `left` and `right`
  Call,    // function `function` of `right`
  Negate,  // minus `left`
  Assign,  // `right` into register `reg`
};

struct TreeNode {
  TreeKind kind = TreeKind::Leaf;
  uint8_t opcode = 0;
  uint8_t reg = 0;
  uint8_t function = 0;
  int32_t left = -1;
  int32_t right = -1;
  uint32_t instruction = 0;  // the instruction it is; for a leaf, the one that reads it
};

struct CodeTrees {
  std::vector<TreeNode> nodes;
  std::vector<int32_t> statements;  // the roots, in code order
};

/// The trees of `file`, a file the verifier accepts. False when no script
/// compiles to its code, with `problem` naming the instruction that cannot
/// be expressed and why.
bool BuildCodeTrees(const CompiledFile& file, CodeTrees& trees, std::string& problem);

/// "instruction N (opcode, a, b, dest)", as the verifier names one.
std::string InstructionName(const CompiledFile& file, uint32_t index);

}  // namespace vetrasc

#endif  // VETRASC_ANALYSIS_CODE_TREE_H_
