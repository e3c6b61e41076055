// An engine's use of the runtime alone: it loads a compiled file and
// evaluates it, built as C++17 without exceptions or RTTI, as many engines
// build, and linked with Vetrasc::runtime, without the compiler.
#include <cstdio>

#include "vetrasc/runtime.h"

// Mat30 = Time * Speed, compiled.
const unsigned char kSpeedFile[] = {
    0x01, 0x00, 0x07, 0x00, 0x00, 0x00, 0x01, 'S',  'p',  'e',  'e',  'd',  0x00, 0x06,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x08, 0x00, 0x00, 0x00, 0x02, 0x26, 0x20, 0x01, 0x07, 0x01, 0x00, 0x1c,
};

int main() {
  vetrasc::ProgramLoad load = vetrasc::Program::Load(kSpeedFile, sizeof kSpeedFile);
  if (!load) {
    std::printf("refused: %s\n", load.reason);
    return 1;
  }
  vetrasc::Inputs inputs;
  inputs.time = 2;
  inputs.parameters[0] = 90;
  const vetrasc::Matrix matrix = load.program->Evaluate(inputs);
  std::printf("%.*s: Mat30 %g\n", static_cast<int>(load.program->ParameterName(0).size()),
              load.program->ParameterName(0).data(), static_cast<double>(matrix[12]));
  const vetrasc::ProgramLoad cut = vetrasc::Program::Load(kSpeedFile, sizeof kSpeedFile - 1);
  std::printf("cut: %s at offset %zu\n", cut.reason, cut.offset);
  return 0;
}
