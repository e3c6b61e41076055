// Two scripts and their compiled files, byte for byte: the reference that the
// compiler, the verifier and the black-box tests are held to.
#ifndef VETRASC_TESTS_SUPPORT_GOLDEN_FILES_H_
#define VETRASC_TESTS_SUPPORT_GOLDEN_FILES_H_

#include <cstdint>
#include <string>
#include <vector>

namespace vetrasc {

/// A parameter, a function call and a constant.
inline constexpr char kSpeedScript[] =
    "UserParams Speed;\n"
    "Input UV;\n"
    "Output TexCoord2;\n"
    "BeginScript\n"
    "Mat30 = Time * Speed;\n"
    "Mat31 = Sin(Time) * 0.5 + 0.5;\n"
    "EndScript\n";

inline const std::vector<uint8_t> kSpeedScriptFile = {
    0x01, 0x00,                         // version 1
    0x07, 0x00, 0x00, 0x00,             // paramBlockSize 7
    0x01,                               // one parameter
    'S',  'p',  'e',  'e',  'd', 0x00,  // Speed and its NUL
    0x06, 0x00, 0x00, 0x00,             // input "UV"
    0x00, 0x00, 0x00, 0x00,             // output "TexCoord2"
    0x03, 0x00, 0x00, 0x00,             // flags: UsesTime and UsesParams
    0x01, 0x00, 0x00, 0x00,             // one constant
    0x00, 0x00, 0x00, 0x3F,             // 0.5
    0x18, 0x00, 0x00, 0x00,             // 24 code bytes
    0x02, 0x26, 0x20, 0x01,             // temporary 1 = Time * Speed
    0x07, 0x01, 0x00, 0x1C,             // Mat30 = temporary 1
    0x05, 0x00, 0x26, 0x01,             // temporary 1 = Sin(Time)
    0x02, 0x01, 0x28, 0x01,             // temporary 1 = temporary 1 * constant 0
    0x00, 0x01, 0x28, 0x01,             // temporary 1 = temporary 1 + constant 0
    0x07, 0x01, 0x00, 0x1D,             // Mat31 = temporary 1
};

/// kSpeedScriptFile as the contents of a file.
inline const std::string kSpeedScriptContents(kSpeedScriptFile.begin(), kSpeedScriptFile.end());

/// No parameters: the parameter block is its size and count alone.
inline constexpr char kElapsedScript[] =
    "UserParams;\n"
    "Input CSNormal;\n"
    "Output TexCoord4Proj;\n"
    "BeginScript\n"
    "Mat00 = Elapsed;\n"
    "EndScript\n";

inline const std::vector<uint8_t> kElapsedScriptFile = {
    0x01, 0x00,              // version 1
    0x01, 0x00, 0x00, 0x00,  // paramBlockSize 1: the count alone
    0x00,                    // no parameters
    0x00, 0x00, 0x00, 0x00,  // input "CSNormal"
    0x03, 0x00, 0x00, 0x00,  // output "TexCoord4Proj"
    0x01, 0x00, 0x00, 0x00,  // flags: UsesTime
    0x00, 0x00, 0x00, 0x00,  // no constants
    0x04, 0x00, 0x00, 0x00,  // 4 code bytes
    0x07, 0x27, 0x00, 0x10,  // Mat00 = Elapsed
};

}  // namespace vetrasc

#endif  // VETRASC_TESTS_SUPPORT_GOLDEN_FILES_H_
