// The syntax tree of a script body, kept in an arena of compact nodes.
#ifndef VETRASC_COMPILER_SYNTAX_NODE_H_
#define VETRASC_COMPILER_SYNTAX_NODE_H_

#include <cstdint>
#include <memory>

#include "format/compiled_format.h"

namespace vetrasc {

// The operation kinds double as the opcodes of their instructions.
enum class NodeKind : uint8_t {
  Add = kOpAdd,            // left + right
  Subtract = kOpSubtract,  // left - right
  Multiply = kOpMultiply,  // left * right
  Divide = kOpDivide,      // left / right
  Modulo = kOpModulo,      // left % right
  Call = kOpCall,          // value = function number, right = argument
  Negate = kOpNegate,      // -left
  Assign = kOpMove,        // parsed: left = target Leaf, right = expression;
                           // allocated: reg = target register, left = expression
  Less = kOpLess,          // left < right
  Greater = kOpGreater,    // left > right
  Leaf = 100,              // a name or a number: value = register
  Sequence = 102,          // one statement: left = statement, right = next Sequence
};

/// A node's place in its SyntaxTree; kNoNode stands for "none".
using NodeId = uint32_t;
constexpr NodeId kNoNode = 0;

struct SyntaxNode {
  NodeKind kind;
  uint8_t reg;    // the register the node's instruction writes, set by the back end
  int16_t value;  // see NodeKind; -1 for a literal that found the constant pool full
  NodeId left;
  NodeId right;
  NodeId parent;  // lets the back end walk any tree without a stack
};
// Bodies of millions of statements keep every node until "EndScript".
static_assert(sizeof(SyntaxNode) == 16);

/// Owns every node of one compilation. Clear() releases them all at once,
/// however deep the tree; only the newest node can be given back alone.
class SyntaxTree {
 public:
  // 4096 nodes a block: big enough to make allocation rare, small enough
  // that a typical script touches one block.
  static constexpr unsigned kDefaultBlockShift = 12;

  /// Blocks hold 2^blockShift nodes; tests use 0 so that every node is an allocation.
  explicit SyntaxTree(unsigned shift = kDefaultBlockShift) : blockShift(shift) {}

  /// Adds a node and makes it the parent of its children; kNoNode when out of memory.
  NodeId New(NodeKind kind, int value, NodeId left, NodeId right);

  SyntaxNode& operator[](NodeId id) { return Slot(id - 1); }
  const SyntaxNode& operator[](NodeId id) const { return Slot(id - 1); }

  /// Appends `right` to a chain: it becomes the right child of `node`.
  void SetRight(NodeId node, NodeId right) {
    (*this)[node].right = right;
    (*this)[right].parent = node;
  }

  /// Gives back the newest node, which nothing refers to.
  void ReleaseNewest(NodeId id) {
    if (id == nodeCount) --nodeCount;
  }

  /// Releases every node.
  void Clear();

 private:
  SyntaxNode& Slot(uint32_t index) const {
    return blocks[index >> blockShift][index & ((1u << blockShift) - 1)];
  }
  bool AddBlock();

  unsigned blockShift;
  std::unique_ptr<std::unique_ptr<SyntaxNode[]>[]> blocks;
  uint32_t blockCount = 0;
  uint32_t blockCapacity = 0;
  uint32_t nodeCount = 0;
};

}  // namespace vetrasc

#endif  // VETRASC_COMPILER_SYNTAX_NODE_H_
