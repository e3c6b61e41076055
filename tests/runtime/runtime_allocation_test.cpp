// Loading allocates one block, and a failed allocation fails the load
// cleanly; evaluating, tracing, transforming and drawing a preview allocate
// nothing. Counted by
// the replaced operator new of tests/support/allocation_counter.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/preview_renderer.h"
#include "tests/runtime/runtime_helper.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/corpus_scripts.h"
#include "tests/support/file_contents.h"
#include "tests/support/golden_files.h"
#include "vetrasc/compiler.h"
#include "vetrasc/runtime.h"
#include "vetrasc/vetrasc.h"

namespace vetrasc {
namespace {

using Bytes = std::vector<uint8_t>;

// Both interfaces must load with a single allocation. The counts are copied out of the armed
// scope, so that whatever the EXPECT macros allocate is not counted.
TEST(RuntimeAllocationTest, LoadingAllocatesOneBlock) {
  uint64_t count = 0;
  uint64_t live = 0;
  {
    ArmedCounter armed(0);
    vetrasc_program* program =
        vetrasc_program_load(kSpeedScriptFile.data(), kSpeedScriptFile.size(), nullptr, 0);
    // Read before the free, while the program still holds its block; Live() is read after it, to
    // show that the block was given back.
    count = armed.Count();
    vetrasc_program_free(program);
    live = armed.Live();
  }
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(live, 0u);
  {
    ArmedCounter armed(0);
    const ProgramLoad load = Program::Load(kSpeedScriptFile.data(), kSpeedScriptFile.size());
    count = armed.Count();
  }
  EXPECT_EQ(count, 1u);
}

// A file one byte short is refused through both interfaces under one counter, so the zero covers
// the two loads together, including the reason written to the caller's buffer.
TEST(RuntimeAllocationTest, RefusingAllocatesNothing) {
  const Bytes truncated(kSpeedScriptFile.begin(), kSpeedScriptFile.end() - 1);
  char message[100];
  uint64_t count = 0;
  {
    ArmedCounter armed(0);
    vetrasc_program_load(truncated.data(), truncated.size(), message, sizeof message);
    const ProgramLoad load = Program::Load(truncated.data(), truncated.size());
    count = armed.Count();
  }
  EXPECT_EQ(count, 0u);
}

TEST(RuntimeAllocationTest, FailedAllocationFailsTheLoad) {
  char message[100];
  vetrasc_program* program = nullptr;
  bool failed = false;
  // Starts at 1, and `failed` at false, so the checks below pass only on values the counter
  // supplied.
  uint64_t live = 1;
  {
    // Armed with 1, the counter makes the load's first allocation fail, where 0 only counts.
    ArmedCounter armed(1);
    program = vetrasc_program_load(kSpeedScriptFile.data(), kSpeedScriptFile.size(), message,
                                   sizeof message);
    failed = armed.Failed();
    live = armed.Live();
  }
  EXPECT_TRUE(failed);
  EXPECT_EQ(program, nullptr);
  EXPECT_STREQ(message, "offset 0: out of memory");
  EXPECT_EQ(live, 0u);
  // Declared outside the armed scope so that the result can be examined once the counter is gone.
  ProgramLoad load;
  {
    ArmedCounter armed(1);
    load = Program::Load(kSpeedScriptFile.data(), kSpeedScriptFile.size());
  }
  EXPECT_FALSE(load.program);
  EXPECT_EQ(load.Reason(), "out of memory");
  EXPECT_EQ(load.offset, 0u);
}

// Every compiled corpus script, through both interfaces.
TEST(RuntimeAllocationTest, EvaluatingAndTransformingAllocateNothing) {
  // Two points of three components; six output floats are enough even for a form that writes three
  // per point.
  const float in[] = {0.5f, 0.5f, 0, 1, 2, 3};
  float out[6];
  int scripts = 0;
  for (const auto& path : CorpusScripts()) {
    const CompileResult compiled = Compile(FileContents(path).value_or(""));
    // Scripts that do not compile have no program to run; the total checked at the end keeps the
    // test from passing with nearly everything skipped.
    if (!compiled.succeeded) continue;
    const Program program = LoadScript(std::string(FileContents(path).value_or("")));
    vetrasc_program* cProgram =
        vetrasc_program_load(compiled.bytes.data(), compiled.bytes.size(), nullptr, 0);
    ASSERT_NE(cProgram, nullptr);
    // Allocated before the counter is armed, since tracing writes into the caller's storage and
    // the vector's own block must not count.
    std::vector<TraceStep> trace(program.InstructionCount() + 1);
    uint64_t count = 0;
    {
      ArmedCounter armed(0);
      const Matrix matrix = program.Evaluate(At(2, 90, 0.5f));
      program.EvaluateTraced(At(3), trace.data());
      program.Transform(matrix, in, 2, out);
      const vetrasc_inputs inputs = {2, 1, {90, 0.5f}, {1, 2, 3}};
      float cMatrix[16];
      vetrasc_program_evaluate(cProgram, &inputs, cMatrix);
      vetrasc_program_transform(cProgram, cMatrix, in, 2, out);
      count = armed.Count();
    }
    vetrasc_program_free(cProgram);
    EXPECT_EQ(count, 0u) << path;
    ++scripts;
  }
  EXPECT_GT(scripts, 40);
}

// UV is drawn as a flat square and the other two sources on a sphere, so both ways of drawing are
// covered. The picture's buffer and the program are made before arming, leaving only the drawing
// to be counted.
TEST(RuntimeAllocationTest, DrawingAPreviewAllocatesNothing) {
  std::vector<uint8_t> rgba(70 * 70 * kPreviewChannels);
  for (const char* source : {"UV", "CSReflection", "WSPos"}) {
    const Program program = LoadScript(std::string("UserParams; Input ") + source +
                                       "; Output TexCoord4Proj; BeginScript Mat30 = Time; EndScript");
    uint64_t count = 0;
    {
      ArmedCounter armed(0);
      RenderPreview(program, At(2), 70, rgba.data());
      count = armed.Count();
    }
    EXPECT_EQ(count, 0u) << source;
  }
}

}  // namespace
}  // namespace vetrasc
