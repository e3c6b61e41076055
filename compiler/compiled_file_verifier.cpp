/*
 * Checks a compiled script's bytes against the layout and register allocation that the compiler
 * produces, and describes the first mismatch. Run takes the sections in file order, and every
 * section check leaves the shared offset where the next one starts. The header checks also collect
 * the parameter count, flags and constant count, which the code check needs to judge operands. The
 * code check then walks the instructions once in order, tracking which temporaries hold a value
 * still to be used and which registers an earlier move has set.
 */
#include "compiler/compiled_file_verifier.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "compiler/ascii.h"
#include "compiler/compiled_format.h"
#include "compiler/lexer.h"
#include "compiler/token_kind.h"

namespace vetrasc {
namespace {

constexpr uint32_t kKnownFlags = kUsesTime | kUsesParams;
// The last enumerators serve as upper bounds, so a source or form added after them is refused
// until these two lines change.
constexpr uint8_t kLastInputSource = static_cast<uint8_t>(InputSource::UV);
constexpr uint8_t kLastOutputForm = static_cast<uint8_t>(OutputForm::TexCoord4Proj);
constexpr uint8_t kLastTemporaryRegister = kFirstTemporaryRegister + kTemporaryCount - 1;

// There is no lower bound, and register numbers index the written and unread arrays directly, so
// this relies on the temporaries starting at register 0.
bool IsTemporary(uint8_t reg) {
  return reg <= kLastTemporaryRegister;
}

// Lengths are compared first, so a name that is only the beginning of a keyword is not taken for
// one.
bool IsKeyword(std::string_view name) {
  for (const TokenText& entry : kTokenTexts) {
    if (name.size() == std::strlen(entry.text) && EqualsIgnoreCase(name.data(), entry.text)) {
      return true;
    }
  }
  return false;
}

// The lexer makes an Identifier of a word that is no keyword, or of one
// character that is no letter, digit, whitespace or comment start.
bool IsIdentifier(std::string_view name) {
  // Reads the first character unchecked: the caller must have refused an empty name. The unsigned
  // casts keep bytes above 127 from turning negative.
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

// Filled by copying bytes straight from the file, so the order of the fields is the order of the
// bytes and the size must stay equal to kInstructionSize.
struct Instruction {
  uint8_t opcode;
  uint8_t a;
  uint8_t b;
  uint8_t dest;
};

// Reads the file front to back; every read fails at the end of the bytes.
class Verifier {
 public:
  Verifier(const uint8_t* fileBytes, size_t fileSize) : bytes(fileBytes), size(fileSize) {}

  // Stops at the first failing check, so the error describes that one. The order cannot change:
  // each check reads on from where the previous one stopped.
  bool Run() {
    return CheckSize() && CheckVersion() && CheckParams() && CheckSources() && CheckConstants() &&
           CheckCodeSize() && CheckCode();
  }
  const std::string& Error() const { return error; }

 private:
  // Returns false so that a check can fail in one statement. The offset is the current one, which
  // for a plain field is already past it: a wrong version is reported at offset 2.
  bool Fail(const std::string& what) {
    error = "offset " + std::to_string(offset) + ": " + what;
    return false;
  }
  bool Fail(const Instruction& at, const std::string& what) {
    return Fail("instruction " + std::to_string(instructionIndex) + " (" +
                std::to_string(at.opcode) + ", " + std::to_string(at.a) + ", " +
                std::to_string(at.b) + ", " + std::to_string(at.dest) + "): " + what);
  }

  bool Read(void* out, size_t length, const char* field) {
    // The offset never passes the size, so this subtraction cannot wrap, whereas offset + length
    // could for a huge length.
    if (size - offset < length) return Fail("file ends inside the " + std::string(field));
    std::memcpy(out, bytes + offset, length);
    offset += length;
    return true;
  }
  bool ReadU8(uint8_t& value, const char* field) { return Read(&value, 1, field); }
  bool ReadU16(uint16_t& value, const char* field) {
    uint8_t b[2] = {};
    if (!Read(b, sizeof b, field)) return false;
    // The low byte comes first whatever the host's byte order: 0x34, 0x12 gives 0x1234.
    value = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
  }
  bool ReadU32(uint32_t& value, const char* field) {
    uint8_t b[4] = {};
    if (!Read(b, sizeof b, field)) return false;
    // Each byte is widened before the shift, because a promoted int would have a byte of 128 or
    // more shifted into its sign bit.
    value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
            static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    return true;
  }

  bool CheckSize() {
    if (size > kMaxBytecodeSize) {
      return Fail("file of " + std::to_string(size) + " bytes exceeds " +
                  std::to_string(kMaxBytecodeSize));
    }
    return true;
  }

  bool CheckVersion() {
    uint16_t version;
    if (!ReadU16(version, "version")) return false;
    if (version != kFormatVersion) return Fail("version " + std::to_string(version));
    return true;
  }

  bool CheckParams() {
    uint32_t blockSize;
    uint8_t count;
    if (!ReadU32(blockSize, "parameter block size") || !ReadU8(count, "parameter count")) {
      return false;
    }
    if (count > kMaxParams) return Fail(std::to_string(count) + " parameters");
    const size_t namesStart = offset;
    // The member itself is the loop counter, so during CheckName it is both the number of names
    // accepted so far and the index of the one being read.
    for (paramCount = 0; paramCount < count; ++paramCount) {
      if (!CheckName()) return false;
    }
    // The block size counts the count byte and each name with its NUL, but not its own four bytes:
    // names "a" and "bc" give 1 + 2 + 3 = 6.
    const size_t actual = 1 + (offset - namesStart);
    if (blockSize != actual) {
      return Fail("parameter block size " + std::to_string(blockSize) + ", the names take " +
                  std::to_string(actual));
    }
    return true;
  }

  bool CheckName() {
    const void* nul = std::memchr(bytes + offset, '\0', size - offset);
    if (nul == nullptr) return Fail("parameter name without a NUL");
    const std::string_view name(reinterpret_cast<const char*>(bytes + offset),
                                static_cast<const uint8_t*>(nul) - (bytes + offset));
    if (name.empty() || name.size() > kMaxTokenLength) {
      return Fail("parameter name of " + std::to_string(name.size()) + " characters");
    }
    if (!IsIdentifier(name)) return Fail("parameter name is no identifier");
    for (uint32_t i = 0; i < paramCount; ++i) {
      // Compared byte for byte, so "a" and "A" are two parameters, although keywords are matched
      // without regard to case.
      if (paramNames[i] == name) return Fail("parameter name repeated");
    }
    paramNames[paramCount] = name;
    offset += name.size() + 1;
    return true;
  }

  bool CheckSources() {
    uint32_t input;
    uint32_t output;
    if (!ReadU32(input, "input source")) return false;
    if (input > kLastInputSource) return Fail("input source " + std::to_string(input));
    if (!ReadU32(output, "output form")) return false;
    if (output > kLastOutputForm) return Fail("output form " + std::to_string(output));
    if (!ReadU32(flags, "flags")) return false;
    if ((flags & ~kKnownFlags) != 0) return Fail("unknown flag bits " + std::to_string(flags));
    return true;
  }

  bool CheckConstants() {
    if (!ReadU32(constantCount, "constant count")) return false;
    if (constantCount > kMaxConstants) return Fail(std::to_string(constantCount) + " constants");
    for (uint32_t i = 0; i < constantCount; ++i) {
      uint32_t image;
      if (!ReadU32(image, "constant pool")) return false;
      // Copies the bit pattern into the float; a conversion would turn the integer image into a
      // different number.
      std::memcpy(&constants[i], &image, sizeof image);
      // Literals are unsigned decimals: a minus sign is an instruction.
      if (std::isnan(constants[i]) || std::signbit(constants[i])) {
        return Fail("constant " + std::to_string(i) + " is negative or NaN");
      }
      // The compiler reuses the register of an equal constant, so its pool holds no duplicates.
      // With negative zero refused above, 0 has a single form here.
      for (uint32_t j = 0; j < i; ++j) {
        if (constants[j] == constants[i])
          return Fail("constant " + std::to_string(i) + " repeated");
      }
    }
    return true;
  }

  bool CheckCodeSize() {
    uint32_t codeSize;
    if (!ReadU32(codeSize, "code size")) return false;
    if (codeSize % kInstructionSize != 0) {
      return Fail("code size " + std::to_string(codeSize) + " is no multiple of " +
                  std::to_string(kInstructionSize));
    }
    // The code must reach exactly to the end of the file, which refuses trailing bytes and lets
    // CheckCode loop until the size is reached.
    if (codeSize != size - offset) {
      return Fail("code size " + std::to_string(codeSize) + ", but " +
                  std::to_string(size - offset) + " bytes follow");
    }
    return true;
  }

  bool CheckCode() {
    for (instructionIndex = 0; offset < size; ++instructionIndex) {
      Instruction at;
      if (!Read(&at, sizeof at, "code")) return false;
      offset -= sizeof at;  // errors name the instruction's own offset
      if (!CheckInstruction(at)) return false;
      offset += sizeof at;
    }
    // Temporary 0 is left out, since the result of an expression statement may stay there unused.
    for (uint8_t t = 1; t <= kLastTemporaryRegister; ++t) {
      if (unread[t]) return Fail("the value in temporary " + std::to_string(t) + " is never used");
    }
    return true;
  }

  bool CheckInstruction(const Instruction& at) {
    if (at.opcode >= kOpcodeCount) return Fail(at, "unknown opcode");
    // Past this line dest is a valid index into written and unread, except for a move, which
    // touches neither through its dest.
    if (at.opcode != kOpMove && !IsTemporary(at.dest)) return Fail(at, "writes no temporary");
    switch (at.opcode) {
      case kOpCall:
        if (at.a >= kFunctionCount) return Fail(at, "unknown function");
        // The argument is the right child of a call, so it sits one above dest, like the right
        // operand of a binary operator.
        return CheckOperand(at, at.b, at.dest + 1) && CheckWrite(at);
      case kOpNegate:
        return CheckUnused(at) && CheckOperand(at, at.a, at.dest) && CheckWrite(at);
      case kOpMove:
        return CheckUnused(at) && CheckMove(at);
      default:
        // Operands come before the write because the result replaces the left one. For a * b + c *
        // d into temporary 1, the products go to 1 and 2; the addition uses up both, and only then
        // may 1 be written again. With dest the last temporary, the right operand's expected place
        // is past the end, so no temporary matches it.
        return CheckOperand(at, at.a, at.dest) && CheckOperand(at, at.b, at.dest + 1) &&
               CheckWrite(at);
    }
  }

  bool CheckUnused(const Instruction& at) {
    if (at.b != 0) return Fail(at, "b is not 0");
    return true;
  }

  bool CheckMove(const Instruction& at) {
    const uint8_t target = at.dest;
    // Parameter registers are cut out of the first range, so they pass only through
    // IsDeclaredParam, which also requires the header to name them.
    const bool named =
        (target >= kFirstMatrixRegister && target <= kRegisterElapsed && !IsParam(target)) ||
        (target >= kRegisterLevelOffsetX && target <= kRegisterLevelOffsetZ);
    if (!named && !IsDeclaredParam(target)) return Fail(at, "moves into no named register");
    // An assignment's expression is allocated one level below the assignment.
    if (at.a == kFirstTemporaryRegister) return Fail(at, "moves from temporary 0");
    // Passing the register as its own expected place accepts whichever temporary it is, but the
    // value must still be written and unused.
    if (!CheckOperand(at, at.a, at.a)) return false;
    // Set after the operand check, so a register moved into itself still counts as reading the
    // script's input and needs the flag.
    movedInto[target] = true;
    return true;
  }

  static bool IsParam(uint8_t reg) {
    return reg >= kFirstParamRegister && reg <= kLastParamRegister;
  }
  bool IsDeclaredParam(uint8_t reg) const {
    // With two declared parameters, only the first two parameter registers pass.
    return IsParam(reg) && reg - kFirstParamRegister < static_cast<int>(paramCount);
  }

  // `reg` is read; a temporary must be `expected`, where the back end's
  // allocation puts that operand.
  bool CheckOperand(const Instruction& at, uint8_t reg, int expected) {
    if (IsTemporary(reg)) return CheckTemporaryRead(at, reg, expected);
    // An assignment inside an expression is read through its target, which
    // is no read of the script's input: the flag is needed only for a value
    // that no earlier move put there.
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
    const bool valid =
        (reg >= kFirstMatrixRegister && reg <= kLastMatrixRegister) || reg == kRegisterTime ||
        reg == kRegisterElapsed ||
        (reg >= kFirstConstantRegister && uint32_t{reg} - kFirstConstantRegister < constantCount) ||
        (reg >= kRegisterLevelOffsetX && reg <= kRegisterLevelOffsetZ);
    if (!valid) return Fail(at, "reads register " + std::to_string(reg) + ", which holds nothing");
    return true;
  }

  bool CheckTemporaryRead(const Instruction& at, uint8_t reg, int expected) {
    const std::string name = "temporary " + std::to_string(reg);
    if (reg != expected) return Fail(at, "reads " + name + " where the operand cannot be");
    if (!written[reg]) return Fail(at, "reads " + name + " before any write");
    if (!unread[reg]) return Fail(at, "reads " + name + ", whose value was used already");
    // A value is used once: a second read fails until another write refills the temporary.
    unread[reg] = false;
    return true;
  }

  // Below the written temporary nothing is pending but the operands of
  // enclosing operations; temporary 0 may still hold the previous statement's
  // result.
  bool CheckWrite(const Instruction& at) {
    // Writing temporary 1 while 2 is unread fails, but writing 3 while 1 and 2 are unread is
    // normal, as those wait for an enclosing operation.
    for (uint8_t t = at.dest > 1 ? at.dest : 1; t <= kLastTemporaryRegister; ++t) {
      if (unread[t]) return Fail(at, "loses the unused value in temporary " + std::to_string(t));
    }
    written[at.dest] = true;
    unread[at.dest] = true;
    return true;
  }

  const uint8_t* bytes;
  size_t size;
  size_t offset = 0;
  std::string error;
  // Views into the file's bytes, which must outlive the verifier.
  std::string_view paramNames[kMaxParams];
  uint32_t paramCount = 0;
  uint32_t flags = 0;
  float constants[kMaxConstants];
  uint32_t constantCount = 0;
  size_t instructionIndex = 0;
  // The first two are indexed by temporary, the last by any register number, so it needs no range
  // check.
  bool written[kTemporaryCount] = {};
  bool unread[kTemporaryCount] = {};
  bool movedInto[UINT8_MAX + 1] = {};
};

}  // namespace

// The error may be null, and is left untouched when the file passes.
bool VerifyCompiledFile(const uint8_t* bytes, size_t size, std::string* error) {
  Verifier verifier(bytes, size);
  if (verifier.Run()) return true;
  if (error != nullptr) *error = verifier.Error();
  return false;
}

}  // namespace vetrasc
