/*
 * Turns script text into a loaded Program for the runtime's tests and renders floats as text to
 * compare. A script that fails is recorded as a test failure, not a crash, and an empty script
 * stands in for it.
 */
#include "tests/runtime/runtime_helper.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "vetrasc/compiler.h"
#include "vocabulary/float_bits.h"
#include "vocabulary/number_text.h"

namespace vetrasc {

Program LoadScript(std::string_view script) {
  const CompileResult compiled = Compile(script);
  EXPECT_TRUE(compiled.succeeded) << script;
  ProgramLoad load = Program::Load(compiled.bytes.data(), compiled.bytes.size());
  EXPECT_TRUE(load) << load.Reason();
  // The EXPECTs above record a failure without stopping the test, so a failed load carries on
  // below.
  if (load) return std::move(*load.program);
  // The empty script, so that a failed row goes on to its other checks.
  const CompileResult empty =
      Compile("UserParams; Input UV; Output TexCoord2; BeginScript EndScript");
  return std::move(*Program::Load(empty.bytes.data(), empty.bytes.size()).program);
}

std::string Bits(uint32_t bits) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08x", static_cast<unsigned>(bits));
  return std::string(hex) + " (" + FormatFloat(FloatFromBits(bits)) + ")";
}

std::string Bits(float value) {
  // Going through the bits keeps +0 and -0 apart, and NaNs with different payloads.
  return Bits(FloatBits(value));
}

Inputs At(float time, float a, float b) {
  Inputs inputs;
  inputs.time = time;
  inputs.parameters[0] = a;
  inputs.parameters[1] = b;
  return inputs;
}

}  // namespace vetrasc
