#include "analysis/code_tree.h"

#include <algorithm>
#include <cstddef>

#include "format/compiled_format.h"
#include "vocabulary/registers.h"

namespace vetrasc {
namespace {

using std::to_string;

constexpr uint8_t kLastTemporary = kFirstTemporaryRegister + kTemporaryCount - 1;
// The deepest level an operation or an assignment may stand at: the back end
// gives each level a temporary.
constexpr int kDeepest = kTemporaryCount - 1;
// Readings tried before giving up; a file of real statements needs about one
// per instruction.
constexpr uint64_t kMaxSteps = 1'000'000;

bool IsTemporary(uint8_t reg) {
  return reg <= kLastTemporary;
}

bool IsParam(uint8_t reg) {
  return reg >= kFirstParamRegister && reg <= kLastParamRegister;
}

// A tree built and not yet taken as an operand, and where it may stand.
//
// A value that an instruction to come must take (one that stands deeper
// than a statement) has above it only the operand to its right, built after
// it and a level deeper, so everything above it stands deeper than it and
// is taken too.
struct Value {
  int32_t node = -1;
  uint8_t reg = 0;  // the temporary it computes into, or the assignment's target
  bool assignment = false;
  // The depth it stands at, or -1 for an assignment of a name or a number,
  // or of such an assignment, which may stand at any depth from `least` to
  // kDeepest - height.
  int depth = -1;
  int height = 0;
  int least = 0;  // the depth it stands at, at least

  // Whether it may be the operand that stands at `slot`.
  bool Fits(int slot) const {
    return depth >= 0 ? depth == slot : slot >= least && slot + height <= kDeepest;
  }
  bool IsStatement() const { return least == 0 && (depth == 0 || (assignment && depth < 0)); }
};

// An operand of an instruction: the register it reads, and how much deeper
// than the instruction it stands.
struct Slot {
  uint8_t reg;
  int below;
};

// The operands in the order their trees lie on the stack, the right one on top.
int SlotsOf(const CompiledInstruction& at, Slot (&slots)[2]) {
  switch (at.opcode) {
    case kOpCall:
      slots[0] = {at.b, 1};
      return 1;
    case kOpNegate:
      slots[0] = {at.a, 0};
      return 1;
    case kOpMove:
      slots[0] = {at.a, 1};
      return 1;
    default:
      slots[0] = {at.b, 1};
      slots[1] = {at.a, 0};
      return 2;
  }
}

// What an instruction took off the stack, to put it back when its reading
// leads nowhere.
struct Taken {
  uint32_t instruction = 0;
  unsigned nextChoice = 0;
  size_t nodes = 0;  // the nodes there were before it
  Value values[2];
  int count = 0;
  bool pushed = false;  // its own value went onto the stack
};

// Reads the code left to right, each instruction taking its operands' trees
// off a stack. Where a read by name and a nested assignment both fit, it
// tries the read first and comes back to the assignment if the rest of the
// code cannot be read that way.
class TreeBuilder {
 public:
  TreeBuilder(const CompiledFile& compiled, CodeTrees& built) : file(compiled), trees(built) {}

  bool Run(std::string& problem) {
    std::vector<Taken> trail;
    uint32_t at = 0;
    unsigned choice = 0;
    for (uint64_t steps = 0; steps < kMaxSteps; ++steps) {
      if (at == file.code.size()) {
        if (AllStatements()) return Finish();
      } else if (Advance(at, choice, trail)) {
        ++at;
        choice = 0;
        continue;
      }
      if (trail.empty()) {
        problem = failure;
        return false;
      }
      Undo(trail.back());
      at = trail.back().instruction;
      choice = trail.back().nextChoice;
      trail.pop_back();
    }
    problem = "the code can be read in too many ways to find the script among them";
    return false;
  }

 private:
  // Reads instruction `at` the first way from `choice` on that fits.
  bool Advance(uint32_t at, unsigned choice, std::vector<Taken>& trail) {
    Slot slots[2];
    const int count = SlotsOf(file.code[at], slots);
    for (; choice < (1u << count); ++choice) {
      Taken taken;
      taken.instruction = at;
      taken.nextChoice = choice + 1;
      taken.nodes = trees.nodes.size();
      if (Step(at, slots, count, choice, taken)) {
        trail.push_back(taken);
        return true;
      }
      Undo(taken);
    }
    return false;
  }

  // Reads instruction `at` with the operands whose bit is set in `nested`
  // taken as assignments.
  bool Step(uint32_t at, const Slot* slots, int count, unsigned nested, Taken& taken) {
    const CompiledInstruction& code = file.code[at];
    const bool move = code.opcode == kOpMove;
    Value made;
    made.depth = move ? -1 : code.dest;
    int32_t operands[2] = {-1, -1};
    for (int i = 0; i < count; ++i) {
      const Slot slot = slots[i];
      const int depth = made.depth >= 0 ? made.depth + slot.below : -1;
      const bool nest = (nested >> i & 1u) != 0;
      if (IsTemporary(slot.reg)) {
        if (nest || !TakeComputed(at, slot.reg, taken, operands[i])) return false;
        if (move) made.depth = slot.reg - 1;
      } else if (nest) {
        if (!TakeAssignment(slot.reg, depth, taken, operands[i])) return false;
        if (move) Below(taken.values[taken.count - 1], made);
      } else {
        if (!MayRead(at, slot.reg)) return false;
        operands[i] = NewNode({TreeKind::Leaf, 0, slot.reg, 0, -1, -1, at});
      }
    }
    made.assignment = move;
    made.reg = code.dest;
    if (!PlaceAbove(made)) return Unused(at);
    made.node = NewNode(NodeOf(at, operands));
    stack.push_back(made);
    taken.pushed = true;
    return true;
  }

  // Whether `made` may go on the stack: above a value still to be taken it
  // stands deeper.
  bool PlaceAbove(Value& made) const {
    const bool above = !stack.empty() && !stack.back().IsStatement();
    made.least = above ? stack.back().least + 1 : 0;
    if (made.depth >= 0) {
      const bool deepEnough = made.depth >= made.least;
      made.least = made.depth;
      return deepEnough;
    }
    return made.least + made.height <= kDeepest;
  }

  // An assignment's depth from the one nested in it, `inner`.
  static void Below(const Value& inner, Value& made) {
    if (inner.depth >= 0) {
      made.depth = inner.depth - 1;
    } else {
      made.height = inner.height + 1;
    }
  }

  TreeNode NodeOf(uint32_t at, const int32_t (&operands)[2]) const {
    const CompiledInstruction& code = file.code[at];
    switch (code.opcode) {
      case kOpCall:
        return {TreeKind::Call, code.opcode, 0, code.a, -1, operands[0], at};
      case kOpNegate:
        return {TreeKind::Negate, code.opcode, 0, 0, operands[0], -1, at};
      case kOpMove:
        return {TreeKind::Assign, code.opcode, code.dest, 0, -1, operands[0], at};
      default:
        return {TreeKind::Binary, code.opcode, 0, 0, operands[1], operands[0], at};
    }
  }

  // The operation on top of the stack, which computed temporary `reg`.
  bool TakeComputed(uint32_t at, uint8_t reg, Taken& taken, int32_t& operand) {
    if (stack.empty() || stack.back().assignment || stack.back().reg != reg) {
      return Fail(at, "an assignment stands between it and the value in temporary " +
                          to_string(reg) + " it reads");
    }
    operand = Take(taken);
    return true;
  }

  // The assignment on top of the stack, into `reg`, nested at `depth` (-1:
  // any the assignment fits).
  bool TakeAssignment(uint8_t reg, int depth, Taken& taken, int32_t& operand) {
    if (stack.empty() || !stack.back().assignment || stack.back().reg != reg) return false;
    const Value& value = stack.back();
    if (depth >= 0 ? !value.Fits(depth) : value.depth == 0 || value.height + 1 > kDeepest) {
      return false;
    }
    operand = Take(taken);
    return true;
  }

  int32_t Take(Taken& taken) {
    taken.values[taken.count++] = stack.back();
    stack.pop_back();
    return taken.values[taken.count - 1].node;
  }

  // A read by name sets the flag of what it reads.
  bool MayRead(uint32_t at, uint8_t reg) {
    const uint32_t flags = *file.flags;
    if ((reg == kRegisterTime || reg == kRegisterElapsed) && (flags & kUsesTime) == 0) {
      return Fail(at, "reads " + std::string(reg == kRegisterTime ? "Time" : "Elapsed") +
                          " without the UsesTime flag, and not through an assignment to it");
    }
    if (IsParam(reg) && (flags & kUsesParams) == 0) {
      return Fail(at, "reads parameter " + file.params[reg - kFirstParamRegister].name +
                          " without the UsesParams flag, and not through an assignment to it");
    }
    return true;
  }

  int32_t NewNode(const TreeNode& node) {
    trees.nodes.push_back(node);
    return static_cast<int32_t>(trees.nodes.size() - 1);
  }

  void Undo(const Taken& taken) {
    if (taken.pushed) stack.pop_back();
    trees.nodes.resize(taken.nodes);
    for (int i = taken.count; i > 0; --i) stack.push_back(taken.values[i - 1]);
  }

  // What is left on the stack at the end is the statements.
  bool AllStatements() {
    return std::all_of(stack.begin(), stack.end(),
                       [](const Value& value) { return value.IsStatement(); }) ||
           Unused(static_cast<uint32_t>(file.code.size()));
  }

  // The first value on the stack that stands inside an expression, which
  // nothing up to instruction `at` takes.
  bool Unused(uint32_t at) {
    const auto value = std::find_if(stack.begin(), stack.end(),
                                    [](const Value& v) { return !v.IsStatement(); });
    return Fail(at, trees.nodes[value->node].instruction,
                value->assignment ? "its assignment stands inside an expression, which no "
                                    "instruction after it reads as one"
                                  : "its value is never used");
  }

  bool Finish() {
    for (const Value& value : stack) trees.statements.push_back(value.node);
    return true;
  }

  // Keeps the reason of the failure furthest into the code, `at` being
  // where the reading stopped: the readings that got there are the
  // likeliest. `blamed` is the instruction the reason is about.
  bool Fail(uint32_t at, uint32_t blamed, const std::string& why) {
    if (failure.empty() || at >= failedAt) {
      failedAt = at;
      failure = InstructionName(file, blamed) + ": " + why;
    }
    return false;
  }
  bool Fail(uint32_t at, const std::string& why) { return Fail(at, at, why); }

  const CompiledFile& file;
  CodeTrees& trees;
  std::vector<Value> stack;
  uint32_t failedAt = 0;
  std::string failure;
};

}  // namespace

bool BuildCodeTrees(const CompiledFile& file, CodeTrees& trees, std::string& problem) {
  trees = {};
  return TreeBuilder(file, trees).Run(problem);
}

std::string InstructionName(const CompiledFile& file, uint32_t index) {
  const CompiledInstruction& at = file.code[index];
  return "instruction " + to_string(index) + " (" + to_string(at.opcode) + ", " +
         to_string(at.a) + ", " + to_string(at.b) + ", " + to_string(at.dest) + ")";
}

}  // namespace vetrasc
