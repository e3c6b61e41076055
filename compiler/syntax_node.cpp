/*
 * Grows the arena in blocks of 2^blockShift nodes. Nodes never move once made, since only the
 * table of block pointers is reallocated, and ids count up from 1. Failed allocations come back as
 * kNoNode rather than as exceptions.
 */
#include "compiler/syntax_node.h"

#include <limits>
#include <new>
#include <utility>

namespace vetrasc {

NodeId SyntaxTree::New(NodeKind kind, int value, NodeId left, NodeId right) {
  // Ids are indices + 1, so the last index is never handed out.
  if (nodeCount == std::numeric_limits<uint32_t>::max() - 1) return kNoNode;
  // The shift gives the block the new node falls in. With a shift of 12, index 4096 falls in block
  // 1, so a second block is added when only one exists.
  if ((nodeCount >> blockShift) == blockCount && !AddBlock()) return kNoNode;
  Slot(nodeCount) = {kind, 0, static_cast<int16_t>(value), left, right, kNoNode};
  const NodeId id = ++nodeCount;
  if (left != kNoNode) (*this)[left].parent = id;
  if (right != kNoNode) (*this)[right].parent = id;
  return id;
}

void SyntaxTree::Clear() {
  blocks.reset();
  blockCount = 0;
  blockCapacity = 0;
  nodeCount = 0;
}

bool SyntaxTree::AddBlock() {
  if (blockCount == blockCapacity) {
    if (blockCapacity > std::numeric_limits<uint32_t>::max() / 2) return false;
    const uint32_t capacity = blockCapacity == 0 ? 16 : blockCapacity * 2;
    std::unique_ptr<std::unique_ptr<SyntaxNode[]>[]> bigger(
        new (std::nothrow) std::unique_ptr<SyntaxNode[]>[capacity]);
    if (!bigger) return false;
    for (uint32_t i = 0; i < blockCount; ++i) bigger[i] = std::move(blocks[i]);
    blocks = std::move(bigger);
    blockCapacity = capacity;
  }
  blocks[blockCount].reset(new (std::nothrow) SyntaxNode[size_t{1} << blockShift]);
  if (!blocks[blockCount]) return false;
  // Counted only once allocated, so a failed block leaves the tree as it was.
  ++blockCount;
  return true;
}

}  // namespace vetrasc
