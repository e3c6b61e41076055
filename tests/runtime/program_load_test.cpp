// Loading accepts exactly the files the verifier accepts, with the verifier's
// reason for the others: every compiled corpus script, then each of them
// truncated and with each byte changed. Then what a loaded program tells.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "format/compiled_file_verifier.h"
#include "tests/runtime/runtime_helper.h"
#include "tests/support/corpus_scripts.h"
#include "tests/support/file_contents.h"
#include "tests/support/golden_files.h"
#include "vetrasc/compiler.h"
#include "vetrasc/runtime.h"
#include "vetrasc/vetrasc.h"

namespace vetrasc {
namespace {

using Bytes = std::vector<uint8_t>;

// The compiled corpus scripts, and the golden files.
std::vector<Bytes> CompiledCorpus() {
  std::vector<Bytes> files = {kSpeedScriptFile, kElapsedScriptFile};
  for (const auto& path : CorpusScripts()) {
    const CompileResult compiled = Compile(FileContents(path).value_or(""));
    if (compiled.succeeded) files.push_back(compiled.bytes);
  }
  return files;
}

// "" when the verifier accepts the bytes, else "REASON at offset N"; the same
// from the C++ load, and from the C load as vetrasc_verify words it.
struct Verdicts {
  std::string verifier;
  std::string load;
  std::string verifyMessage;
  std::string loadMessage;
};

Verdicts Judge(const Bytes& bytes) {
  Verdicts verdicts;
  CompiledFile file;
  FileProblem problem;
  if (!VerifyCompiledFile(bytes, file, &problem)) {
    verdicts.verifier = problem.reason + " at offset " + std::to_string(problem.offset);
  }
  const ProgramLoad load = Program::Load(bytes.data(), bytes.size());
  if (!load)
    verdicts.load = std::string(load.Reason()) + " at offset " + std::to_string(load.offset);
  char message[200];
  vetrasc_verify(bytes.data(), bytes.size(), message, sizeof message);
  verdicts.verifyMessage = message;
  vetrasc_program* program =
      vetrasc_program_load(bytes.data(), bytes.size(), message, sizeof message);
  verdicts.loadMessage = message;
  if ((program != nullptr) != load.program.has_value())
    verdicts.loadMessage += " (C and C++ differ)";
  vetrasc_program_free(program);
  return verdicts;
}

// Where a file is changed: everywhere in a small one; in a large one (the
// corpus has one of the largest size) the header, the first instructions
// and the last ones.
std::vector<size_t> Places(size_t size) {
  constexpr size_t kHead = 300;
  constexpr size_t kTail = 64;
  std::vector<size_t> places;
  for (size_t at = 0; at < size; ++at) {
    if (at < kHead || at + kTail >= size) places.push_back(at);
  }
  return places;
}

// The bytes' variants: cut at each place, and with the byte there replaced
// by 0, 0xff and its successor.
std::vector<Bytes> Mutations(const Bytes& bytes) {
  std::vector<Bytes> variants;
  for (const size_t at : Places(bytes.size())) {
    variants.emplace_back(bytes.begin(), bytes.begin() + at);
    for (const uint8_t value : {uint8_t{0}, uint8_t{0xff}, static_cast<uint8_t>(bytes[at] + 1)}) {
      Bytes changed = bytes;
      changed[at] = value;
      variants.push_back(changed);
    }
  }
  return variants;
}

TEST(ProgramLoadTest, AcceptsExactlyWhatTheVerifierAccepts) {
  const std::vector<Bytes> corpus = CompiledCorpus();
  ASSERT_GT(corpus.size(), 40u);
  size_t accepted = 0;
  size_t refused = 0;
  for (const Bytes& original : corpus) {
    EXPECT_EQ(Judge(original).load, "");
    for (const Bytes& bytes : Mutations(original)) {
      const Verdicts verdicts = Judge(bytes);
      ASSERT_EQ(verdicts.load, verdicts.verifier);
      ASSERT_EQ(verdicts.loadMessage, verdicts.verifyMessage);
      ++(verdicts.verifier.empty() ? accepted : refused);
    }
  }
  // Both sides of the line are well represented.
  EXPECT_GT(accepted, 1000u);
  EXPECT_GT(refused, 10000u);
}

TEST(ProgramLoadTest, TellsWhatTheFileDeclares) {
  const ProgramLoad load = Program::Load(kSpeedScriptFile.data(), kSpeedScriptFile.size());
  ASSERT_TRUE(load);
  EXPECT_EQ(load.Reason(), "");
  const Program& program = *load.program;
  EXPECT_EQ(program.ParameterCount(), 1u);
  EXPECT_EQ(program.ParameterName(0), "Speed");
  EXPECT_EQ(program.ParameterName(1), "");
  EXPECT_EQ(program.InputSource(), 6);  // UV
  EXPECT_EQ(program.OutputForm(), 0);   // TexCoord2
  EXPECT_EQ(program.OutputSize(), 2u);
  EXPECT_EQ(program.InstructionCount(), 6u);
}

TEST(ProgramLoadTest, RefusesWithTheVerifiersReason) {
  const Bytes truncated(kSpeedScriptFile.begin(), kSpeedScriptFile.end() - 1);
  const ProgramLoad load = Program::Load(truncated.data(), truncated.size());
  EXPECT_FALSE(load.program);
  EXPECT_EQ(load.Reason(), "code size 24, but 23 bytes follow");
  EXPECT_EQ(load.offset, 33u);
  EXPECT_FALSE(Program::Load(nullptr, 0));
}

TEST(ProgramLoadTest, ProgramsMoveAndOutliveTheirBytes) {
  std::optional<Program> kept;
  {
    Bytes bytes = kSpeedScriptFile;
    kept = std::move(*Program::Load(bytes.data(), bytes.size()).program);
    bytes.assign(bytes.size(), 0);
  }
  EXPECT_EQ(kept->ParameterName(0), "Speed");
  Program moved = std::move(*kept);
  EXPECT_EQ(moved.Evaluate(At(2, 3))[12], 6);
  moved = LoadScript(
      "UserParams Rate; Input UV; Output TexCoord3; BeginScript Mat30 = Rate; EndScript");
  EXPECT_EQ(moved.ParameterName(0), "Rate");
  EXPECT_EQ(moved.Evaluate(At(0, 7))[12], 7);
}

TEST(ProgramLoadTest, CInterfaceArguments) {
  char message[100] = "untouched";
  EXPECT_EQ(vetrasc_program_load(nullptr, 1, message, sizeof message), nullptr);
  EXPECT_STREQ(message, "offset 0: no bytes");
  vetrasc_program* program =
      vetrasc_program_load(kSpeedScriptFile.data(), kSpeedScriptFile.size(), nullptr, 0);
  ASSERT_NE(program, nullptr);
  EXPECT_STREQ(vetrasc_program_parameter_name(program, 0), "Speed");
  EXPECT_EQ(vetrasc_program_parameter_name(program, 1), nullptr);
  vetrasc_program_free(program);
  vetrasc_program_free(nullptr);
}

}  // namespace
}  // namespace vetrasc
