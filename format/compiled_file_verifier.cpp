/*
 * Decides whether a compiled file that can be read is also well-formed, down to how its code uses
 * registers. VerifyCompiledFile first reads the bytes into a CompiledFile; only a file read whole
 * goes on to Verifier, whose checks dereference the header fields without testing them.
 * Parameters, sources, constants and code are checked in that order, and the first failure ends
 * the run with its reason and offset. The code check walks the instructions once from first to
 * last, tracking which temporaries were written and still wait to be read, and which registers a
 * move has filled.
 */
#include "format/compiled_file_verifier.h"

#include <cmath>
#include <string_view>

#include "format/compiled_format.h"
#include "vocabulary/ascii.h"
#include "vocabulary/token_text.h"

namespace vetrasc {
namespace {

using std::to_string;

constexpr uint32_t kKnownFlags = kUsesTime | kUsesParams;
constexpr uint8_t kLastTemporaryRegister = kFirstTemporaryRegister + kTemporaryCount - 1;

// Has no lower bound, so it counts on the temporaries being the lowest registers; `written` and
// `unread`, indexed by register number, count on it too.
bool IsTemporary(uint8_t reg) {
  return reg <= kLastTemporaryRegister;
}

bool IsKeyword(std::string_view name) {
  return KindOfText(name) != TokenKind::Identifier;
}

// The lexer makes an Identifier of a word that is no keyword, or of one
// character that is no letter, digit, whitespace or comment start.
bool IsIdentifier(std::string_view name) {
  // The name must not be empty, which CheckParams makes sure of first. The cast keeps bytes from
  // 0x80 up from turning negative. "x1" passes unless it is a keyword; "1x" fails because it
  // starts with no letter and is longer than one character.
  const auto first = static_cast<unsigned char>(name[0]);
  if (!IsLetter(first)) {
    return name.size() == 1 && !IsDigit(first) && !IsWhitespace(first) && first != '#' &&
           !IsKeyword(name);
  }
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (!IsLetter(u) && !IsDigit(u)) return false;
  }
  return !IsKeyword(name);
}

// Checks the fields of a file the reader read whole.
class Verifier {
 public:
  explicit Verifier(const CompiledFile& compiled) : file(compiled) {}

  bool Run() { return CheckParams() && CheckSources() && CheckConstants() && CheckCode(); }
  const FileProblem& Problem() const { return problem; }

 private:
  // Returns false so that a check can record its problem and fail in one statement.
  bool Fail(size_t offset, const std::string& what) {
    problem = {what, offset};
    return false;
  }
  // Takes the position from instructionIndex, so it is meant for calls made while CheckCode is
  // looping. An instruction 3 with opcode 2, a 1, b 0 and dest 1 is reported as "instruction 3 (2,
  // 1, 0, 1): ..." at codeOffset + 12.
  bool Fail(const CompiledInstruction& at, const std::string& what) {
    return Fail(file.InstructionOffset(instructionIndex),
                "instruction " + to_string(instructionIndex) + " (" + to_string(at.opcode) + ", " +
                    to_string(at.a) + ", " + to_string(at.b) + ", " + to_string(at.dest) +
                    "): " + what);
  }

  bool CheckParams() {
    for (size_t i = 0; i < file.params.size(); ++i) {
      const CompiledParam& param = file.params[i];
      const std::string& name = param.name;
      if (name.empty() || name.size() > kMaxTokenLength) {
        return Fail(param.offset, "parameter name of " + to_string(name.size()) + " characters");
      }
      if (!IsIdentifier(name)) return Fail(param.offset, "parameter name is no identifier");
      // Comparing all pairs stays cheap, as the count is a uint8_t and allows 255 names at most.
      // The later of two equal names is the one reported.
      for (size_t j = 0; j < i; ++j) {
        if (file.params[j].name == name) return Fail(param.offset, "parameter name repeated");
      }
    }
    return true;
  }

  bool CheckSources() {
    // Input source, output form and flags are four-byte fields in a row, hence the offsets at, at
    // + 4 and at + 8 below.
    const size_t at = file.inputSourceOffset;
    if (*file.inputSource >= kInputSources.Count()) {
      return Fail(at, "input source " + to_string(*file.inputSource));
    }
    if (*file.outputForm >= kOutputForms.Count()) {
      return Fail(at + 4, "output form " + to_string(*file.outputForm));
    }
    if ((*file.flags & ~kKnownFlags) != 0) {
      return Fail(at + 8, "unknown flag bits " + to_string(*file.flags));
    }
    return true;
  }

  bool CheckConstants() {
    for (size_t i = 0; i < file.constantBits.size(); ++i) {
      const float value = file.Constant(i);
      const size_t at = file.constantsOffset + 4 * i;
      // Literals are unsigned decimals: a minus sign is an instruction.
      if (std::isnan(value) || std::signbit(value)) {
        return Fail(at, "constant " + to_string(i) + " is negative or NaN");
      }
      // With NaN and negative zero already rejected, two constants compare equal exactly when
      // their bits are the same.
      for (size_t j = 0; j < i; ++j) {
        if (file.Constant(j) == value) return Fail(at, "constant " + to_string(i) + " repeated");
      }
    }
    return true;
  }

  bool CheckCode() {
    for (instructionIndex = 0; instructionIndex < file.code.size(); ++instructionIndex) {
      if (!CheckInstruction(file.code[instructionIndex])) return false;
    }
    // Starts at 1 because temporary 0 may rightly keep the last statement's result. No single
    // instruction is at fault here, so the problem is placed at the end of the file.
    for (uint8_t t = 1; t <= kLastTemporaryRegister; ++t) {
      if (unread[t]) {
        return Fail(file.size, "the value in temporary " + to_string(t) + " is never used");
      }
    }
    return true;
  }

  bool CheckInstruction(const CompiledInstruction& at) {
    if (at.opcode >= kOpcodeCount) return Fail(at, "unknown opcode");
    // Besides being a rule of its own, this keeps `dest` within the arrays that CheckWrite
    // indexes.
    if (at.opcode != kOpMove && !IsTemporary(at.dest)) return Fail(at, "writes no temporary");
    switch (at.opcode) {
      case kOpCall:
        if (at.a >= kFunctionCount) return Fail(at, "unknown function");
        return CheckOperand(at, at.b, at.dest + 1) && CheckWrite(at);
      case kOpNegate:
        // Operands are checked before the write, here and in the other cases: the operand may sit
        // in `dest` itself, and reading it first marks it as used. The other way round, CheckWrite
        // would report it as lost.
        return CheckUnused(at) && CheckOperand(at, at.a, at.dest) && CheckWrite(at);
      case kOpMove:
        return CheckUnused(at) && CheckMove(at);
      default:
        // With dest 2, a temporary operand a must be temporary 2 and b must be temporary 3.
        // Registers that are not temporaries are free of this rule.
        return CheckOperand(at, at.a, at.dest) && CheckOperand(at, at.b, at.dest + 1) &&
               CheckWrite(at);
    }
  }

  bool CheckUnused(const CompiledInstruction& at) {
    if (at.b != 0) return Fail(at, "b is not 0");
    return true;
  }

  bool CheckMove(const CompiledInstruction& at) {
    const uint8_t target = at.dest;
    // Parameter registers are cut out of the range here and admitted below only if the file
    // declares them.
    const bool named =
        (target >= kFirstMatrixRegister && target <= kRegisterElapsed && !IsParam(target)) ||
        (target >= kRegisterLevelOffsetX && target <= kRegisterLevelOffsetZ);
    if (!named && !IsDeclaredParam(target)) return Fail(at, "moves into no named register");
    // An assignment's expression is allocated one level below the assignment.
    if (at.a == kFirstTemporaryRegister) return Fail(at, "moves from temporary 0");
    // Passing a as its own expected place lets a move read from whichever temporary it names,
    // though the value must still be written and unread.
    if (!CheckOperand(at, at.a, at.a)) return false;
    // Set after the operand check, so that moving Time into itself still counts as a read of the
    // input and needs the flag.
    movedInto[target] = true;
    return true;
  }

  static bool IsParam(uint8_t reg) {
    return reg >= kFirstParamRegister && reg <= kLastParamRegister;
  }
  bool IsDeclaredParam(uint8_t reg) const {
    // With two parameters, kFirstParamRegister and the register after it are declared; the next
    // one is not.
    return IsParam(reg) && static_cast<size_t>(reg - kFirstParamRegister) < file.params.size();
  }

  // `reg` is read; a temporary must be `expected`, where the back end's
  // allocation puts that operand.
  bool CheckOperand(const CompiledInstruction& at, uint8_t reg, int expected) {
    if (IsTemporary(reg)) return CheckTemporaryRead(at, reg, expected);
    // An assignment inside an expression is read through its target, which
    // is no read of the script's input: the flag is needed only for a value
    // that no earlier move put there.
    const uint32_t flags = *file.flags;
    if ((reg == kRegisterTime || reg == kRegisterElapsed) && (flags & kUsesTime) == 0 &&
        !movedInto[reg]) {
      return Fail(at, "reads Time or Elapsed without the UsesTime flag");
    }
    if (IsDeclaredParam(reg)) {
      if ((flags & kUsesParams) == 0 && !movedInto[reg]) {
        return Fail(at, "reads a parameter without the UsesParams flag");
      }
      return true;
    }
    // The lower bound is tested before the subtraction, which would otherwise wrap around. With
    // three constants, the registers from kFirstConstantRegister to kFirstConstantRegister + 2
    // hold something.
    const bool valid = (reg >= kFirstMatrixRegister && reg <= kLastMatrixRegister) ||
                       reg == kRegisterTime || reg == kRegisterElapsed ||
                       (reg >= kFirstConstantRegister &&
                        uint32_t{reg} - kFirstConstantRegister < file.constantBits.size()) ||
                       (reg >= kRegisterLevelOffsetX && reg <= kRegisterLevelOffsetZ);
    if (!valid) return Fail(at, "reads register " + to_string(reg) + ", which holds nothing");
    return true;
  }

  bool CheckTemporaryRead(const CompiledInstruction& at, uint8_t reg, int expected) {
    const std::string name = "temporary " + to_string(reg);
    if (reg != expected) return Fail(at, "reads " + name + " where the operand cannot be");
    // Must come before the test of `unread`, which is false for a register never written, too, and
    // would give the wrong reason.
    if (!written[reg]) return Fail(at, "reads " + name + " before any write");
    if (!unread[reg]) return Fail(at, "reads " + name + ", whose value was used already");
    // A temporary's value can be read once; a second read needs a new write.
    unread[reg] = false;
    return true;
  }

  // Below the written temporary nothing is pending but the operands of
  // enclosing operations; temporary 0 may still hold the previous statement's
  // result.
  bool CheckWrite(const CompiledInstruction& at) {
    // Writing temporary 2 while 1 is unread is fine, as 1 waits for an enclosing operation; an
    // unread 2 or 3 would be lost. For dest 0 the loop starts at 1, which lets a new statement
    // overwrite the previous result.
    for (uint8_t t = at.dest > 1 ? at.dest : 1; t <= kLastTemporaryRegister; ++t) {
      if (unread[t]) return Fail(at, "loses the unused value in temporary " + to_string(t));
    }
    written[at.dest] = true;
    unread[at.dest] = true;
    return true;
  }

  // Held by reference: the CompiledFile must outlive the Verifier.
  const CompiledFile& file;
  FileProblem problem;
  size_t instructionIndex = 0;
  bool written[kTemporaryCount] = {};
  bool unread[kTemporaryCount] = {};
  bool movedInto[UINT8_MAX + 1] = {};
};

}  // namespace

bool VerifyCompiledFile(std::span<const uint8_t> bytes, CompiledFile& file, FileProblem* problem) {
  // The reader has already set `problem` here, and `file` keeps the fields it got to.
  if (!ReadCompiledFile(bytes, file, problem)) return false;
  Verifier verifier(file);
  if (verifier.Run()) return true;
  if (problem != nullptr) *problem = verifier.Problem();
  return false;
}

bool VerifyCompiledFile(const uint8_t* bytes, size_t size, std::string* error) {
  CompiledFile file;
  FileProblem problem;
  if (VerifyCompiledFile({bytes, size}, file, &problem)) return true;
  // Joins both parts into one line, such as "offset 12: parameter name repeated".
  if (error != nullptr) *error = "offset " + to_string(problem.offset) + ": " + problem.reason;
  return false;
}

}  // namespace vetrasc
