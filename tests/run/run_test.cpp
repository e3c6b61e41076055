// Black-box tests of vetrasc-run: the real binary on real files.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "runtime/preview_renderer.h"
#include "tests/support/file_contents.h"
#include "tests/support/golden_files.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_temp_dir.h"
#include "tests/support/test_text.h"
#include "vetrasc/compiler.h"
#include "vetrasc/runtime.h"

#if VETRASC_RUN_PNG
#include <png.h>
#endif

namespace vetrasc::run {
namespace {

// Runs vetrasc-run in `dir`; a status other than 0, 1 or 2, or a run that a
// sanitizer reports on, fails the test.
RunResult RunRun(const std::string& dir, const std::vector<std::string>& args,
                 const std::string& input = "") {
  return RunCompanion(
      {.program = VETRASC_RUN_EXECUTABLE, .args = args, .dir = dir, .input = input});
}

// The example's script and compiled file, side by side in `dir`.
void WriteExample(const ScopedTempDir& dir, const std::string& example) {
  const std::optional<std::string> text =
      FileContents(std::filesystem::path(VETRASC_EXAMPLES_DIR) / (example + ".txt"));
  // An ASSERT returns from this helper alone, not from the test that called it, and it compiles
  // here because the helper returns void. After a failure the caller still runs, without the
  // files.
  ASSERT_TRUE(text.has_value());
  const CompileResult compiled = Compile(*text);
  ASSERT_TRUE(compiled.succeeded);
  dir.WriteFile(example + ".txt", *text);
  // Building the string from a pair of iterators keeps zero bytes, which a C string would end at.
  dir.WriteFile(example + ".kvb", std::string(compiled.bytes.begin(), compiled.bytes.end()));
}

// The usage error's two lines.
std::string UsageError(const std::string& error) {
  // The rows of UsageErrors hold just the part that varies; this adds the program's name and the
  // hint, so that standard error can be compared whole.
  return "vetrasc-run: " + error + "\nTry 'vetrasc-run --help' for more information.\n";
}

TEST(RunTest, RotateAtTimeTwoIsAHalfTurn) {
  ScopedTempDir dir;
  WriteExample(dir, "rotate");
  // Time 2 at Speed 90 makes 2 × 90 = 180 degrees. The 0.99999994 in the last row is the float
  // just below 1, so the test pins the rounding of the translation too.
  const RunResult result = RunRun(dir.Path(), {"--time", "2", "--param", "Speed=90", "rotate.kvb"});
  EXPECT_EQ(result.status, 0);
  // cos π = -1 and sin π = -8.742278e-08 in binary32, π rounded up.
  EXPECT_EQ(result.out,
            Lines({"          -1  -8.742278e-08  0  0", "8.742278e-08             -1  0  0",
                   "           0              0  1  0", "  0.99999994              1  0  1"}));
  EXPECT_EQ(result.err, "");
}

TEST(RunTest, InputVectorsAndEveryInput) {
  ScopedTempDir dir;
  WriteExample(dir, "projector");
  const RunResult result =
      RunRun(dir.Path(), {"--param=Size=2", "--param", "Pulse=0.5", "--level-offset", "1,2,3",
                          "--elapsed=0", "--input", "1,2,5", "--input", "0,0", "projector.kvb"});
  EXPECT_EQ(result.status, 0);
  // A vertex is a row vector times the matrix, plus the last row. For (1, 2, 5): x = 1 × 2 + 1.5 =
  // 3.5, y = 2 × -2 + 3.5 = -0.5 and z = 5. An input of two numbers gets z = 0, so "0,0" lands on
  // the translation itself.
  EXPECT_EQ(result.out,
            Lines({"  2    0  0  0", "  0   -2  0  0", "  0    0  1  0", "1.5  3.5  0  1", "",
                   "(1, 2, 5) -> (3.5, -0.5, 5)", "(0, 0, 0) -> (1.5, 3.5, 0)"}));
}

// With -c the file is a script; "-" is standard input.
TEST(RunTest, CompilesScripts) {
  ScopedTempDir dir;
  WriteExample(dir, "water");
  // Both script runs share these options, so their outputs can differ only by where the script
  // comes from.
  const std::vector<std::string> args = {"-c", "--time", "2", "--param", "ScrollV=0.5"};
  std::vector<std::string> fromFile = args;
  fromFile.push_back("water.txt");
  const RunResult compiled = RunRun(dir.Path(), fromFile);
  EXPECT_EQ(compiled.status, 0);
  // Time 2 × ScrollV 0.5 = 1, in the second column of the last row.
  EXPECT_EQ(compiled.out, Lines({"1  0  0  0", "0  1  0  0", "0  0  1  0", "0  1  0  1"}));
  std::vector<std::string> fromInput = args;
  fromInput.push_back("-");
  EXPECT_EQ(RunRun(dir.Path(), fromInput, FileContents(dir.Join("water.txt")).value()).out,
            compiled.out);
  // Without -c the dash stands for a compiled file, so standard input has to arrive as raw bytes.
  // The matrix must be the same as the script's.
  EXPECT_EQ(RunRun(dir.Path(), {"--time", "2", "--param", "ScrollV=0.5", "-"},
                   FileContents(dir.Join("water.kvb")).value())
                .out,
            compiled.out);
}

TEST(RunTest, FramesStreamOneLineEach) {
  ScopedTempDir dir;
  WriteExample(dir, "water");
  RunResult result = RunRun(dir.Path(), {"--frames", "3", "--step", "0.5", "--time", "1", "--param",
                                         "ScrollV=2", "--input", "0,0", "water.kvb"});
  EXPECT_EQ(result.status, 0);
  // A line is the time, the 16 matrix elements row by row, then the transformed input. The times
  // are 1, 1.5 and 2; with ScrollV 2 the scroll is 2, 3 and 4, seen in the last row and again in
  // the output for (0, 0).
  EXPECT_EQ(result.out, Lines({"1 1 0 0 0 0 1 0 0 0 0 1 0 0 2 0 1 0 2",
                               "1.5 1 0 0 0 0 1 0 0 0 0 1 0 0 3 0 1 0 3",
                               "2 1 0 0 0 0 1 0 0 0 0 1 0 0 4 0 1 0 4"}));
  // Frame times are start + i × step, rounded once: no drift after many.
  result = RunRun(dir.Path(), {"--frames", "100000", "--step", "0.1", "water.kvb"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 100000);
  // Searching from size - 2 steps over the final newline and finds the one before it, so the
  // substring is the last line. Its frame has index 99999, and 99999 × 0.1 gives 9999.9; adding
  // 0.1 over and over in binary32 would end elsewhere.
  EXPECT_EQ(result.out.substr(result.out.rfind('\n', result.out.size() - 2) + 1),
            "9999.9 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n");
  // Zero is a valid count and prints nothing, whereas UsageErrors expects -1 to be refused.
  EXPECT_EQ(RunRun(dir.Path(), {"--frames", "0", "water.kvb"}).out, "");
}

TEST(RunTest, TraceShowsEachInstructionsValues) {
  ScopedTempDir dir;
  dir.WriteFile("speed.kvb", kSpeedScriptContents);
  const RunResult result =
      RunRun(dir.Path(), {"--trace", "--time", "2", "--param", "Speed=3", "speed.kvb"});
  EXPECT_EQ(result.status, 0);
  // A trace line holds the instruction's offset in the file, its four bytes, its text, and its
  // operand values with the result. The code starts at offset 37 and its six instructions take 24
  // bytes. Values chain from line to line: Sin(2) = 0.9092974, × 0.5 = 0.4546487, + 0.5 =
  // 0.95464873. A blank line parts the trace from the matrix.
  EXPECT_EQ(result.out,
            Lines({"0037  02 26 20 01  mul   t1, Time, Speed  2, 3 -> 6",
                   "0041  07 01 00 1c  move  Mat30, t1        6 -> 6",
                   "0045  05 00 26 01  call  t1, Sin(Time)    2 -> 0.9092974",
                   "0049  02 01 28 01  mul   t1, t1, c0       0.9092974, 0.5 -> 0.4546487",
                   "0053  00 01 28 01  add   t1, t1, c0       0.4546487, 0.5 -> 0.95464873",
                   "0057  07 01 00 1d  move  Mat31, t1        0.95464873 -> 0.95464873", "",
                   "1           0  0  0", "0           1  0  0", "0           0  1  0",
                   "6  0.95464873  0  1"}));
}

TEST(RunTest, JsonDocuments) {
  ScopedTempDir dir;
  dir.WriteFile("ratio.txt",
                "UserParams a, b; Input UV; Output TexCoord2; BeginScript\nMat00 = a / b;\n"
                "Mat01 = 0.1;\nEndScript\n");
  // Parameter b is not given, so it reads 0 and a / b becomes -1 / 0.
  RunResult result = RunRun(
      dir.Path(), {"-c", "--json", "--trace", "--param", "a=-1", "--input", "1,0", "ratio.txt"});
  EXPECT_EQ(result.status, 0);
  const auto document = nlohmann::json::parse(result.out);
  EXPECT_EQ(document["file"], "ratio.txt");
  // Parameters are listed in the order of their declaration, so a is at 0 and b at 1.
  EXPECT_EQ(document["parameters"][1]["name"], "b");
  EXPECT_EQ(document["parameters"][0]["value"]["value"], -1);
  // -1/0 is -inf: null, and its text. Numbers read back to the same float.
  EXPECT_EQ(document["matrix"]["values"][0], nullptr);
  EXPECT_EQ(document["matrix"]["texts"][0], "-inf");
  // Read as float, because the double nearest to 0.1 is not equal to 0.1f widened to double.
  EXPECT_EQ(document["matrix"]["values"][1].get<float>(), 0.1f);
  EXPECT_EQ(document["matrix"]["texts"][1], "0.1");
  // Input (1, 0) gives 1 × -inf + 0 × 0 = -inf and 1 × 0.1 + 0 × 1 = 0.1. The infinity meets the 1
  // and not the 0, since 0 × -inf would make the first value NaN.
  EXPECT_EQ(document["vertices"][0]["output"]["texts"], (std::vector<std::string>{"-inf", "0.1"}));
  EXPECT_EQ(document["trace"][0]["text"], "div   t1, a, b");
  EXPECT_EQ(document["trace"][0]["operands"]["texts"], (std::vector<std::string>{"-1", "0"}));
  EXPECT_EQ(document["trace"][0]["result"]["text"], "-inf");

  // No --time or --step is given, so the second frame's time of 1 pins the defaults: start at 0,
  // step by 1. Here a is the one left at 0, and 0 / 2 = 0.
  result = RunRun(dir.Path(), {"-c", "--json", "--frames", "2", "--param", "b=2", "ratio.txt"});
  EXPECT_EQ(result.status, 0);
  const auto frames = nlohmann::json::parse(result.out);
  ASSERT_EQ(frames["frames"].size(), 2u);
  EXPECT_EQ(frames["frames"][1]["time"]["text"], "1");
  EXPECT_EQ(frames["frames"][1]["matrix"]["texts"][0], "0");
  // With no frames the output must still parse as a document holding an empty array, unlike the
  // plain text form, which prints nothing.
  EXPECT_EQ(nlohmann::json::parse(
                RunRun(dir.Path(), {"-c", "--json", "--frames", "0", "ratio.txt"}).out)["frames"],
            nlohmann::json::array());
}

TEST(RunTest, NanIsTheQuietNan) {
  ScopedTempDir dir;
  dir.WriteFile("nan.txt",
                "UserParams a; Input UV; Output TexCoord2; BeginScript Mat00 = a / a; EndScript");
  // Parameter a is left at 0, so this is 0 / 0. The hardware may set the sign of such a NaN, and
  // the text must not show it as "-nan".
  const RunResult result = RunRun(dir.Path(), {"-c", "nan.txt"});
  // Cells are padded on the left to the width of their column. "nan" is the widest in the first
  // column, so the output starts with it and the first space ends it.
  EXPECT_EQ(result.out.substr(0, result.out.find(' ')), "nan");
}

TEST(RunTest, InvalidFiles) {
  ScopedTempDir dir;
  // The code starts at offset 37, after a four-byte size at offset 33, so a file cut at 40 bytes
  // keeps 40 - 37 = 3 bytes of the 24 that the size promises.
  dir.WriteFile("cut.kvb", kSpeedScriptContents.substr(0, 40));
  dir.WriteFile("bad.txt", "UserParams a;\nInput Foo;\n");
  const struct {
    std::vector<std::string> args;
    const char* error;
  } rows[] = {
      {{"cut.kvb"},
       "vetrasc-run: cut.kvb: invalid: code size 24, but 3 bytes follow at offset 33\n"},
      {{"missing.kvb"}, "vetrasc-run: missing.kvb: No such file or directory\n"},
      {{"bad.txt"}, "vetrasc-run: bad.txt: invalid: version 29525, expected 1 at offset 0\n"},
      // A script's errors as vetrasc-check prints them.
      {{"-c", "bad.txt"},
       "bad.txt:2:7: error: Invalid input type\n1 error, 0 warnings in 1 file\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.error);
    const RunResult result = RunRun(dir.Path(), row.args);
    // Status 1 means that the command line was fine but the file was not; a mistake in the command
    // line itself gives 2, as UsageErrors checks.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, row.error);
  }
}

TEST(RunTest, UsageErrors) {
  ScopedTempDir dir;
  dir.WriteFile("speed.kvb", kSpeedScriptContents);
  // A script file without parameters, for the row where the list of known names reads "none".
  dir.WriteFile("none.kvb", std::string(kElapsedScriptFile.begin(), kElapsedScriptFile.end()));
  // Each row breaks one rule, and its text quotes the argument at fault. Sizes 0 and 4097 sit just
  // outside the range from 1 to 4096. "1,5" shows that a comma is no decimal point. Builds without
  // PNG support must treat --image as any unknown option.
  const struct {
    std::vector<std::string> args;
    const char* error;
  } rows[] = {
      {{}, "no file given"},
      {{"speed.kvb", "none.kvb"}, "one file only, not also 'none.kvb'"},
      {{"--frobnicate", "speed.kvb"}, "unknown option '--frobnicate'"},
      {{"speed.kvb", "--time"}, "option '--time' needs an argument"},
      {{"--time", "two", "speed.kvb"}, "invalid --time 'two': expected a number"},
      {{"--time", "1,5", "speed.kvb"}, "invalid --time '1,5': expected a number"},
      {{"--param", "Speed", "speed.kvb"}, "invalid --param 'Speed': expected NAME=VALUE"},
      {{"--param", "=1", "speed.kvb"}, "invalid --param '=1': expected NAME=VALUE"},
      {{"--level-offset", "1,2", "speed.kvb"}, "invalid --level-offset '1,2': expected X,Y,Z"},
      {{"--input", "1", "speed.kvb"}, "invalid --input '1': expected X,Y or X,Y,Z"},
      {{"--input", "1,2,3,4", "speed.kvb"}, "invalid --input '1,2,3,4': expected X,Y or X,Y,Z"},
      {{"--frames", "-1", "speed.kvb"}, "invalid --frames '-1': expected a count"},
      {{"--step", "1", "speed.kvb"}, "--step needs --frames"},
      {{"--frames", "2", "--trace", "speed.kvb"}, "--trace and --frames cannot be combined"},
#if VETRASC_RUN_PNG
      {{"--size", "64", "speed.kvb"}, "--size needs --image"},
      {{"--image", "p.png", "--size", "0", "speed.kvb"},
       "invalid --size '0': expected a side from 1 to 4096"},
      {{"--image", "p.png", "--size", "4097", "speed.kvb"},
       "invalid --size '4097': expected a side from 1 to 4096"},
      {{"--image", "p.png", "--json", "speed.kvb"},
       "--image cannot be combined with --frames, --trace, --json or --input"},
#else
      {{"--image", "p.png", "speed.kvb"}, "unknown option '--image'"},
#endif
      // Names the file does not declare, with those it does.
      {{"--param", "speed=1", "speed.kvb"},
       "speed.kvb has no parameter 'speed' (its parameters: Speed)"},
      {{"--param", "Speed=1", "none.kvb"},
       "none.kvb has no parameter 'Speed' (its parameters: none)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.error);
    const RunResult result = RunRun(dir.Path(), row.args);
    EXPECT_EQ(result.status, 2);
    // Errors go to standard error alone, so a script that reads the output never mistakes a
    // message for a matrix.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, UsageError(row.error));
  }
}

TEST(RunTest, HelpAndVersion) {
  ScopedTempDir dir;
  RunResult result = RunRun(dir.Path(), {"--help"});
  EXPECT_EQ(result.status, 0);
  // Searching backwards from position 0 can match at the very start only, so this tests for a
  // prefix.
  EXPECT_EQ(result.out.rfind("Usage: vetrasc-run [OPTION]... FILE\n", 0), 0u);
  EXPECT_NE(result.out.find("  -c, --compile"), std::string::npos);
  EXPECT_NE(result.out.find("      --param=NAME=VALUE"), std::string::npos);
  // The file named here does not exist, yet the output is the full help: -h is acted on before any
  // file is opened.
  EXPECT_EQ(RunRun(dir.Path(), {"-h", "missing.kvb"}).out, result.out);
  result = RunRun(dir.Path(), {"--version"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, std::string("vetrasc-run ") + Version() + "\n");
}

#if VETRASC_RUN_PNG
// The pixels of the PNG file `path`, as RGBA; none when it cannot be read.
std::vector<uint8_t> ReadPng(const std::string& path, uint32_t& width, uint32_t& height) {
  png_image image{};
  // libpng's simplified interface wants the structure zeroed and its version set before the first
  // call, or that call fails.
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
  // The first call has filled in the size and the file's own format. Setting the format now makes
  // the second call convert to four bytes a pixel, and PNG_IMAGE_SIZE depends on it, so it must
  // precede the allocation: 48 × 48 × 4 = 9216 bytes.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without gaps, the layout the expected pixels have. On
  // failure the width and height stay as the caller set them.
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) return {};
  width = image.width;
  height = image.height;
  return pixels;
}

// --image writes the runtime's preview, byte for byte, and prints nothing.
TEST(RunTest, ImageIsThePreview) {
  ScopedTempDir dir;
  const struct {
    const char* example;
    std::vector<std::string> args;
    // The same values as in args, in the order time, elapsed, parameters, level offset. The two
    // must be changed together, since one drives the binary and the other the library.
    Inputs inputs;
  } rows[] = {
      {"water", {"--time", "1", "--param", "ScrollU=0.25"}, {1, 0, {0.25f}}},
      {"projector", {"--elapsed", "0.5", "--param", "Size=2", "--level-offset", "0.25,0,0"},
       {0, 0.5f, {2}, {0.25f, 0, 0}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.example);
    WriteExample(dir, row.example);
    // Both rows write p.png in the same directory, so the second run must replace the first
    // picture.
    std::vector<std::string> args = {"-c", "--image", "p.png", "--size", "48"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    args.push_back(std::string(row.example) + ".txt");
    const RunResult result = RunRun(dir.Path(), args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    const std::string script = FileContents(dir.Join(std::string(row.example) + ".txt")).value();
    const CompileResult compiled = Compile(script);
    ProgramLoad load = Program::Load(compiled.bytes.data(), compiled.bytes.size());
    ASSERT_TRUE(load);
    // ReadPng returns RGBA, so the vectors can be equal only if kPreviewChannels is 4.
    std::vector<uint8_t> expected(48 * 48 * kPreviewChannels);
    RenderPreview(*load.program, row.inputs, 48, expected.data());
    uint32_t width = 0;
    uint32_t height = 0;
    // This call also fills width and height, so their checks must follow it. A picture that cannot
    // be read comes back empty and fails here.
    EXPECT_EQ(ReadPng(dir.Join("p.png"), width, height), expected);
    EXPECT_EQ(width, 48u);
    EXPECT_EQ(height, 48u);
  }
}

TEST(RunTest, ImageThatCannotBeWritten) {
  ScopedTempDir dir;
  WriteExample(dir, "water");
  const RunResult result = RunRun(dir.Path(), {"--image", "no/such/p.png", "water.kvb"});
  // A path that cannot be opened is a failure of the run, status 1, and not a usage error. Missing
  // directories are not created.
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "vetrasc-run: no/such/p.png: cannot open for writing\n");
}
#endif

// Output lost on the way (here a full device) fails the run.
TEST(RunTest, UnwritableStandardOutput) {
  ScopedTempDir dir;
  dir.WriteFile("speed.kvb", kSpeedScriptContents);
  // /dev/full opens normally and refuses every write, so the loss shows only when output is
  // written or flushed. Even --help must notice it.
  for (const char* option : {"--json", "--trace", "--help"}) {
    SCOPED_TRACE(option);
    RunRequest request;
    request.program = "/bin/sh";
    // The arguments after the command text become $0 and $1, so the executable's path needs no
    // quoting inside it. With exec the program takes the shell's place, and the status is its own.
    request.args = {"-c", "exec \"$0\" \"$1\" speed.kvb > /dev/full", VETRASC_RUN_EXECUTABLE,
                    option};
    request.dir = dir.Path();
    const RunResult result = RunProgram(request);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "vetrasc-run: cannot write standard output\n");
  }
}

}  // namespace
}  // namespace vetrasc::run
