#include "format/compiled_file_verifier.h"

#include <cmath>
#include <string_view>

#include "format/compiled_format.h"
#include "vocabulary/ascii.h"
#include "vocabulary/token_text.h"

namespace vetrasc {
namespace {

constexpr uint32_t kKnownFlags = kUsesTime | kUsesParams;
constexpr uint8_t kLastTemporaryRegister = kFirstTemporaryRegister + kTemporaryCount - 1;

bool IsTemporary(uint8_t reg) {
  return reg <= kLastTemporaryRegister;
}

bool IsKeyword(std::string_view name) {
  return KindOfText(name) != TokenKind::Identifier;
}

// The lexer makes an Identifier of a word that is no keyword, or of one
// character that is no letter, digit, whitespace or comment start.
bool IsIdentifier(std::string_view name) {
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
  explicit Verifier(const CompiledFileView& compiled) : file(compiled) {}

  bool Run() { return CheckParams() && CheckSources() && CheckConstants() && CheckCode(); }
  const FileFault& Fault() const { return fault; }

 private:
  template <typename... Pieces>
  bool Fail(size_t offset, const Pieces&... pieces) {
    fault.Set(offset, pieces...);
    return false;
  }
  template <typename... Pieces>
  bool Fail(const CompiledInstruction& at, const Pieces&... pieces) {
    return Fail(file.InstructionOffset(instructionIndex), "instruction ", instructionIndex, " (",
                at.opcode, ", ", at.a, ", ", at.b, ", ", at.dest, "): ", pieces...);
  }

  bool CheckParams() {
    for (size_t i = 0; i < file.ParamsRead(); ++i) {
      const std::string_view name = file.ParamName(i);
      const size_t at = file.ParamOffset(i);
      if (name.empty() || name.size() > kMaxTokenLength) {
        return Fail(at, "parameter name of ", name.size(), " characters");
      }
      if (!IsIdentifier(name)) return Fail(at, "parameter name is no identifier");
      for (size_t j = 0; j < i; ++j) {
        if (file.ParamName(j) == name) return Fail(at, "parameter name repeated");
      }
    }
    return true;
  }

  bool CheckSources() {
    const size_t at = file.inputSourceOffset;
    if (*file.inputSource >= kInputSources.Count()) {
      return Fail(at, "input source ", *file.inputSource);
    }
    if (*file.outputForm >= kOutputForms.Count()) {
      return Fail(at + 4, "output form ", *file.outputForm);
    }
    if ((*file.flags & ~kKnownFlags) != 0) {
      return Fail(at + 8, "unknown flag bits ", *file.flags);
    }
    return true;
  }

  bool CheckConstants() {
    for (size_t i = 0; i < file.ConstantsRead(); ++i) {
      const float value = file.Constant(i);
      const size_t at = file.constantsOffset + 4 * i;
      // Literals are unsigned decimals: a minus sign is an instruction.
      if (std::isnan(value) || std::signbit(value)) {
        return Fail(at, "constant ", i, " is negative or NaN");
      }
      for (size_t j = 0; j < i; ++j) {
        if (file.Constant(j) == value) return Fail(at, "constant ", i, " repeated");
      }
    }
    return true;
  }

  bool CheckCode() {
    for (instructionIndex = 0; instructionIndex < file.InstructionsRead(); ++instructionIndex) {
      if (!CheckInstruction(file.Instruction(instructionIndex))) return false;
    }
    for (uint8_t t = 1; t <= kLastTemporaryRegister; ++t) {
      if (unread[t]) {
        return Fail(file.Size(), "the value in temporary ", t, " is never used");
      }
    }
    return true;
  }

  bool CheckInstruction(const CompiledInstruction& at) {
    if (at.opcode >= kOpcodeCount) return Fail(at, "unknown opcode");
    if (at.opcode != kOpMove && !IsTemporary(at.dest)) return Fail(at, "writes no temporary");
    switch (at.opcode) {
      case kOpCall:
        if (at.a >= kFunctionCount) return Fail(at, "unknown function");
        return CheckOperand(at, at.b, at.dest + 1) && CheckWrite(at);
      case kOpNegate:
        return CheckUnused(at) && CheckOperand(at, at.a, at.dest) && CheckWrite(at);
      case kOpMove:
        return CheckUnused(at) && CheckMove(at);
      default:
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
    const bool named =
        (target >= kFirstMatrixRegister && target <= kRegisterElapsed && !IsParam(target)) ||
        (target >= kRegisterLevelOffsetX && target <= kRegisterLevelOffsetZ);
    if (!named && !IsDeclaredParam(target)) return Fail(at, "moves into no named register");
    // An assignment's expression is allocated one level below the assignment.
    if (at.a == kFirstTemporaryRegister) return Fail(at, "moves from temporary 0");
    if (!CheckOperand(at, at.a, at.a)) return false;
    movedInto[target] = true;
    return true;
  }

  static bool IsParam(uint8_t reg) {
    return reg >= kFirstParamRegister && reg <= kLastParamRegister;
  }
  bool IsDeclaredParam(uint8_t reg) const {
    return IsParam(reg) && static_cast<size_t>(reg - kFirstParamRegister) < file.ParamsRead();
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
    const bool valid = (reg >= kFirstMatrixRegister && reg <= kLastMatrixRegister) ||
                       reg == kRegisterTime || reg == kRegisterElapsed ||
                       (reg >= kFirstConstantRegister &&
                        uint32_t{reg} - kFirstConstantRegister < file.ConstantsRead()) ||
                       (reg >= kRegisterLevelOffsetX && reg <= kRegisterLevelOffsetZ);
    if (!valid) return Fail(at, "reads register ", reg, ", which holds nothing");
    return true;
  }

  bool CheckTemporaryRead(const CompiledInstruction& at, uint8_t reg, int expected) {
    if (reg != expected) return Fail(at, "reads temporary ", reg, " where the operand cannot be");
    if (!written[reg]) return Fail(at, "reads temporary ", reg, " before any write");
    if (!unread[reg]) return Fail(at, "reads temporary ", reg, ", whose value was used already");
    unread[reg] = false;
    return true;
  }

  // Below the written temporary nothing is pending but the operands of
  // enclosing operations; temporary 0 may still hold the previous statement's
  // result.
  bool CheckWrite(const CompiledInstruction& at) {
    for (uint8_t t = at.dest > 1 ? at.dest : 1; t <= kLastTemporaryRegister; ++t) {
      if (unread[t]) return Fail(at, "loses the unused value in temporary ", t);
    }
    written[at.dest] = true;
    unread[at.dest] = true;
    return true;
  }

  const CompiledFileView& file;
  FileFault fault;
  size_t instructionIndex = 0;
  bool written[kTemporaryCount] = {};
  bool unread[kTemporaryCount] = {};
  bool movedInto[UINT8_MAX + 1] = {};
};

}  // namespace

bool VerifyCompiledFile(std::span<const uint8_t> bytes, CompiledFileView& view, FileFault* fault) {
  if (!view.Read(bytes, fault)) return false;
  Verifier verifier(view);
  if (verifier.Run()) return true;
  if (fault != nullptr) *fault = verifier.Fault();
  return false;
}

bool VerifyCompiledFile(std::span<const uint8_t> bytes, CompiledFile& file, FileProblem* problem) {
  CompiledFileView view;
  FileFault fault;
  const bool wellFormed = VerifyCompiledFile(bytes, view, &fault);
  file = CopyFields(view);
  if (!wellFormed && problem != nullptr) *problem = ProblemOf(fault);
  return wellFormed;
}

bool VerifyCompiledFile(const uint8_t* bytes, size_t size, std::string* error) {
  CompiledFileView view;
  FileFault fault;
  if (VerifyCompiledFile({bytes, size}, view, &fault)) return true;
  if (error != nullptr) {
    char description[FileFault::kDescriptionCapacity];
    fault.Describe(description, sizeof description);
    *error = description;
  }
  return false;
}

}  // namespace vetrasc
