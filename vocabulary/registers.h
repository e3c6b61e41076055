// The register file that scripts name and compiled files number: a register
// number is one byte of an instruction.
#ifndef VETRASC_VOCABULARY_REGISTERS_H_
#define VETRASC_VOCABULARY_REGISTERS_H_

#include <cstdint>
#include <string_view>

namespace vetrasc {

// The runtime keeps one register per parameter, constant and temporary.
constexpr uint32_t kMaxParams = 6;
constexpr uint32_t kMaxConstants = 32;
constexpr uint32_t kTemporaryCount = 16;

// The registers in number order.
constexpr uint8_t kFirstTemporaryRegister = 0;  // 16 temporaries
constexpr uint8_t kFirstMatrixRegister = 16;    // 16 + 4 * row + column
constexpr uint8_t kLastMatrixRegister = 31;
constexpr uint8_t kFirstParamRegister = 32;  // in declaration order
constexpr uint8_t kLastParamRegister = 37;
constexpr uint8_t kRegisterTime = 38;
constexpr uint8_t kRegisterElapsed = 39;
constexpr uint8_t kFirstConstantRegister = 40;  // in order of first use
constexpr uint8_t kLastConstantRegister = 71;
constexpr uint8_t kRegisterLevelOffsetX = 72;
constexpr uint8_t kRegisterLevelOffsetY = 73;
constexpr uint8_t kRegisterLevelOffsetZ = 74;
constexpr uint32_t kMatrixRows = 4;
constexpr uint32_t kMatrixColumns = 4;

struct NamedRegister {
  std::string_view name;
  uint8_t reg;
};
// The registers with names of their own, matched without regard to case
// before any parameter.
inline constexpr NamedRegister kBuiltinRegisters[] = {
    {"Time", kRegisterTime},
    {"Elapsed", kRegisterElapsed},
    {"LevelOffsetX", kRegisterLevelOffsetX},
    {"LevelOffsetY", kRegisterLevelOffsetY},
    {"LevelOffsetZ", kRegisterLevelOffsetZ},
};
// A matrix register is this prefix, its row digit and its column digit.
inline constexpr char kMatrixPrefix[] = "Mat";
static_assert(kLastParamRegister - kFirstParamRegister + 1 == kMaxParams);
static_assert(kLastConstantRegister - kFirstConstantRegister + 1 == kMaxConstants);
static_assert(kFirstMatrixRegister - kFirstTemporaryRegister == kTemporaryCount);
static_assert(kLastMatrixRegister - kFirstMatrixRegister + 1 == kMatrixRows * kMatrixColumns);

}  // namespace vetrasc

#endif  // VETRASC_VOCABULARY_REGISTERS_H_
