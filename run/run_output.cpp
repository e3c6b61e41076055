/*
 * Tells a traced step's operand count from its opcode; opcodes not named here count as two.
 */
#include "run/run_output.h"

#include "format/compiled_format.h"

namespace vetrasc::run {

size_t OperandCount(const TraceStep& step) {
  return step.opcode == kOpCall || step.opcode == kOpNegate || step.opcode == kOpMove ? 1 : 2;
}

}  // namespace vetrasc::run
