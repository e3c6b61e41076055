// Black-box tests of vetrasc-dump: the real binary on real files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "common/file_text.h"
#include "gtest/gtest.h"
#include "tests/support/case_name.h"
#include "tests/support/golden_files.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_temp_dir.h"
#include "tests/support/test_text.h"
#include "vetrasc/compiler.h"

namespace vetrasc {
namespace {

// Runs vetrasc-dump and checks what it prints and how it exits for plain listings, --source,
// --verify, --json and --script. A test sets up its own ScopedTempDir, starts the program there
// through RunDump and compares standard output, standard error and the status. Compiled input has
// two origins: WriteExample compiles an example script with the library, while kSpeedFile supplies
// ready bytes that tests cut short or patch at fixed offsets. The expected status is 0 for
// success, 1 when a file or the output fails, and 2 for a wrong command line.
const std::string& kSpeedFile = kSpeedScriptContents;

// Runs vetrasc-dump in `dir`; a status other than 0, 1 or 2, or a run that a
// sanitizer reports on, fails the test.
RunResult RunDump(const std::string& dir, const std::vector<std::string>& args,
                  const std::string& input = "") {
  // The program runs inside `dir`, so tests can pass bare file names and expect the same bare
  // names back in its messages.
  return RunCompanion(
      {.program = VETRASC_DUMP_EXECUTABLE, .args = args, .dir = dir, .input = input});
}

// A function that returns a value cannot use ASSERT, so a failed read is an EXPECT and the caller
// goes on with whatever `text` holds.
std::string ReadText(const std::filesystem::path& path) {
  std::string text;
  std::string error;
  EXPECT_TRUE(ReadFileText(path.string(), text, error)) << path << ": " << error;
  return text;
}

// The example's script and compiled file, side by side in `dir`.
void WriteExample(const ScopedTempDir& dir, const std::string& example) {
  const std::string text =
      ReadText(std::filesystem::path(VETRASC_EXAMPLES_DIR) / (example + ".txt"));
  const CompileResult compiled = Compile(text);
  // ASSERT needs a function that returns void and leaves this helper only, not the test that
  // called it.
  ASSERT_TRUE(compiled.succeeded);
  // The stored script is the very text that was compiled, so --source finds that it matches the
  // .kvb file next to it.
  dir.WriteFile(example + ".txt", text);
  // The iterator pair keeps the zero bytes inside the compiled form; a conversion from a C string
  // would stop at the first one.
  dir.WriteFile(example + ".kvb", std::string(compiled.bytes.begin(), compiled.bytes.end()));
}

std::string Golden(const std::string& name) {
  return ReadText(std::filesystem::path(VETRASC_GOLDEN_DIR) / name);
}

TEST(DumpTest, ListsACompiledExample) {
  ScopedTempDir dir;
  WriteExample(dir, "water");
  const RunResult result = RunDump(dir.Path(), {"water.kvb"});
  EXPECT_EQ(result.status, 0);
  // The input is compiled afresh for each run, so a change in the generated code breaks this
  // comparison just as a change in the listing's layout does.
  EXPECT_EQ(result.out, Golden("water.listing"));
  EXPECT_EQ(result.err, "");
}

// Each statement above its instructions, those without code included.
TEST(DumpTest, SourceListingsOfTheExamples) {
  for (const char* example : {"projector", "rotate", "water"}) {
    SCOPED_TRACE(example);
    ScopedTempDir dir;
    WriteExample(dir, example);
    const std::string name(example);
    // Written without "=", --source takes the next argument as its script, which leaves the .kvb
    // file as the one to list.
    const RunResult result = RunDump(dir.Path(), {"--source", name + ".txt", name + ".kvb"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, Golden(name + ".source.listing"));
    EXPECT_EQ(result.err, "");
  }
}

// Three ways for --source to fail: the script compiles to other bytes, does not compile, or cannot
// be read. The message names the compiled file in the first case and the script in the other two.
TEST(DumpTest, SourceThatDoesNotMatch) {
  ScopedTempDir dir;
  WriteExample(dir, "water");
  WriteExample(dir, "rotate");
  dir.WriteFile("broken.txt", "UserParams a; Input UV; Output TexCoord2; BeginScript\nb = 1;\n");
  RunResult result = RunDump(dir.Path(), {"--source=rotate.txt", "water.kvb", "rotate.kvb"});
  EXPECT_EQ(result.status, 1);
  // Offsets 0 and 1 hold the version, which is equal in both. The parameter block size starts at 2
  // and is the first field that differs.
  EXPECT_EQ(result.err,
            "vetrasc-dump: water.kvb: not compiled from rotate.txt: the bytes differ "
            "from offset 2\n");
  // With position 0, rfind can match only at the very start, which makes this a test for a prefix.
  // It shows that nothing was printed for water.kvb and that its failure did not keep rotate.kvb
  // from being listed.
  EXPECT_EQ(result.out.rfind("rotate.kvb: compiled script", 0), 0u) << result.out;

  result = RunDump(dir.Path(), {"--source", "broken.txt", "water.kvb"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "vetrasc-dump: broken.txt: does not compile: Line 1: Invalid variable found\n");

  result = RunDump(dir.Path(), {"--source", "missing.txt", "water.kvb"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "vetrasc-dump: missing.txt: No such file or directory\n");
}

TEST(DumpTest, VerifiesEachFile) {
  ScopedTempDir dir;
  dir.WriteFile("good.kvb", kSpeedFile);
  // The cut falls inside the code, which starts at offset 37 behind the four bytes of its size.
  // That leaves 40 - 37 = 3 of the 24 bytes announced.
  dir.WriteFile("cut.kvb", kSpeedFile.substr(0, 40));
  RunResult result =
      RunDump(dir.Path(), {"--verify", "good.kvb", "cut.kvb", "missing.kvb", "good.kvb"});
  EXPECT_EQ(result.status, 1);
  // The missing file has no line here, only one on standard error. The files after it are still
  // checked, and a file named twice is reported twice.
  EXPECT_EQ(result.out, Lines({"good.kvb: ok",
                               "cut.kvb: invalid: code size 24, but 3 bytes follow at offset 33",
                               "good.kvb: ok"}));
  EXPECT_EQ(result.err, "vetrasc-dump: missing.kvb: No such file or directory\n");

  // The option applies to the file named before it as well, and the report repeats each name as it
  // was given.
  result = RunDump(dir.Path(), {"good.kvb", "--verify", dir.Join("good.kvb")});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, Lines({"good.kvb: ok", dir.Join("good.kvb") + ": ok"}));
}

// Standard input, and a file whose name looks like an option after "--".
TEST(DumpTest, StandardInputAndOddNames) {
  ScopedTempDir dir;
  dir.WriteFile("--json", kSpeedFile);
  // After "--", the argument --json is opened as a file instead of switching the mode, so the
  // output keeps the form of --verify.
  const RunResult result = RunDump(dir.Path(), {"--verify", "-", "--", "--json"}, kSpeedFile);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, Lines({"-: ok", "--json: ok"}));
}

// One row of the table below: the bytes to put into bad.kvb and the reason on which the four modes
// must agree. The bytes are a std::string because they contain zeros, at which a plain C string
// would end.
struct BadFileCase {
  const char* name;
  std::string bytes;
  const char* reason;  // what --verify prints after "FILE: invalid: "
};

// GoogleTest finds this function by argument-dependent lookup when it prints a parameter. Without
// it a failure would show the struct as raw bytes.
void PrintTo(const BadFileCase& row, std::ostream* out) {
  *out << row.name;
}

// The golden file with byte `offset` set to `value`.
std::string Patched(size_t offset, char value) {
  // Patches a copy, since the tests share kSpeedFile. The offset must lie inside the file because
  // operator[] does not check it. Numbers are stored low byte first, so one byte is enough to
  // change a small one: 23 at offset 33 turns the code size from 24 into 23.
  std::string bytes = kSpeedFile;
  bytes[offset] = value;
  return bytes;
}

class BadFileTest : public ::testing::TestWithParam<BadFileCase> {};

// Every mode reports the file invalid with its reason, and nothing crashes.
TEST_P(BadFileTest, IsInvalidInEveryMode) {
  ScopedTempDir dir;
  dir.WriteFile("bad.kvb", GetParam().bytes);
  const std::string expected = std::string("bad.kvb: invalid: ") + GetParam().reason + "\n";
  RunResult result = RunDump(dir.Path(), {"--verify", "bad.kvb"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, expected);
  EXPECT_EQ(result.err, "");

  result = RunDump(dir.Path(), {"bad.kvb"});
  EXPECT_EQ(result.status, 1);
  // An invalid file still gets a listing, with the reason on a line of its own. The line breaks at
  // both ends of the pattern make sure that the whole line matches and not just part of a longer
  // reason.
  EXPECT_NE(result.out.find(std::string("\n  invalid     ") + GetParam().reason + "\n"),
            std::string::npos)
      << result.out;

  result = RunDump(dir.Path(), {"--script", "bad.kvb"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  // Standard output would carry the script, so it stays empty here; the line that --verify prints
  // goes to standard error behind the program's name.
  EXPECT_EQ(result.err, "vetrasc-dump: " + expected);

  result = RunDump(dir.Path(), {"--json", "bad.kvb"});
  EXPECT_EQ(result.status, 1);
  const auto document = nlohmann::json::parse(result.out);
  EXPECT_EQ(document["valid"], false);
  // JSON keeps the reason and its offset in separate fields. Joined by " at offset " they must
  // give the wording of the other modes, for the empty file "file ends inside the version at
  // offset 0".
  EXPECT_EQ(document["reason"].get<std::string>() + " at offset " +
                std::to_string(document["reasonOffset"].get<size_t>()),
            GetParam().reason);
}

// Fields of kSpeedFile start at these offsets: version 0, block size 2, parameter count 6, name
// with its NUL 7, input 13, output 17, flags 21, constant count 25, the one constant 29, code size
// 33, code 37. A cut is reported at the start of the incomplete field, but for code at its size.
// Instructions take 4 bytes, so offset 39 is the third byte of instruction 0 and offset 44 the
// last byte of instruction 1. Size 23 also disagrees with the 24 bytes that follow, yet the
// multiple of 4 is checked first.
INSTANTIATE_TEST_SUITE_P(
    Rows, BadFileTest,
    ::testing::ValuesIn(std::vector<BadFileCase>{
        {"Empty", "", "file ends inside the version at offset 0"},
        {"InVersion", kSpeedFile.substr(0, 1), "file ends inside the version at offset 0"},
        {"InBlockSize", kSpeedFile.substr(0, 5),
         "file ends inside the parameter block size at offset 2"},
        {"InCount", kSpeedFile.substr(0, 6), "file ends inside the parameter count at offset 6"},
        {"NameWithoutNul", kSpeedFile.substr(0, 12), "parameter name without a NUL at offset 7"},
        {"InInput", kSpeedFile.substr(0, 15), "file ends inside the input source at offset 13"},
        {"InOutput", kSpeedFile.substr(0, 20), "file ends inside the output form at offset 17"},
        {"InFlags", kSpeedFile.substr(0, 24), "file ends inside the flags at offset 21"},
        {"InConstantCount", kSpeedFile.substr(0, 28),
         "file ends inside the constant count at offset 25"},
        {"InConstants", kSpeedFile.substr(0, 32),
         "file ends inside the constant pool at offset 29"},
        {"InCodeSize", kSpeedFile.substr(0, 36), "file ends inside the code size at offset 33"},
        {"InCode", kSpeedFile.substr(0, 59), "code size 24, but 22 bytes follow at offset 33"},
        {"CodeSizeNotMultipleOfFour", Patched(33, 23),
         "code size 23 is no multiple of 4 at offset 33"},
        {"CodeSizePastTheEnd", Patched(33, 28), "code size 28, but 24 bytes follow at offset 33"},
        {"SevenParams", Patched(6, 7), "7 parameters, more than 6 at offset 6"},
        {"ThirtyThreeConstants", Patched(25, 33), "33 constants, more than 32 at offset 25"},
        {"VersionTwo", Patched(0, 2), "version 2, expected 1 at offset 0"},
        {"ReadsPastTheRegisters", Patched(39, 75),
         "instruction 0 (2, 38, 75, 1): reads register 75, which holds nothing at offset 37"},
        {"WritesAConstant", Patched(44, 40),
         "instruction 1 (7, 1, 0, 40): moves into no named register at offset 41"},
    }),
    CaseName());

// Each example's compiled file gives back a script of the same bytes, the
// examples' statements as they are written, without the comments.
TEST(DumpTest, ScriptsOfTheExamples) {
  ScopedTempDir dir;
  for (const char* example : {"projector", "rotate", "water"}) {
    WriteExample(dir, example);
  }
  const RunResult result =
      RunDump(dir.Path(), {"--script", "projector.kvb", "rotate.kvb", "water.kvb"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  // The scripts come out in the order of the arguments, so the last "UserParams" begins the one
  // for water.kvb.
  const size_t water = result.out.rfind("UserParams");
  EXPECT_EQ(result.out.substr(water), Lines({
                                          "UserParams ScrollU, ScrollV, Sway;",
                                          "Input UV;",
                                          "Output TexCoord2;",
                                          "BeginScript",
                                          "Mat30 = Time * ScrollU + Sin(Time * 0.5) * Sway;",
                                          "Mat31 = Time * ScrollV;",
                                          "EndScript",
                                      }));
  // The round trip is judged by bytes: the printed script and the commented original must compile
  // to the same file.
  EXPECT_EQ(Compile(result.out.substr(water)).bytes, Compile(ReadText(dir.Join("water.txt"))).bytes);
  // Searching from one position before `water` passes over the header already found and stops at
  // the one for rotate.kvb. The text between the two positions is then that script alone.
  const size_t rotate = result.out.rfind("UserParams", water - 1);
  EXPECT_EQ(Compile(result.out.substr(rotate, water - rotate)).bytes,
            Compile(ReadText(dir.Join("rotate.txt"))).bytes);
}

// A well-formed file that no script compiles to: what cannot be expressed.
TEST(DumpTest, FileOfNoScript) {
  ScopedTempDir dir;
  std::string bytes = kSpeedFile;
  // Mat00 has five letters like Speed, so the NUL, the block size and the offsets behind the name
  // all stay right.
  bytes.replace(7, 5, "Mat00");  // a parameter that the matrix name hides
  dir.WriteFile("other.kvb", bytes);
  // The file must be valid to begin with; otherwise --script would refuse it for being malformed
  // and the name would never be put to the test.
  ASSERT_EQ(RunDump(dir.Path(), {"--verify", "other.kvb"}).out, "other.kvb: ok\n");
  const RunResult result = RunDump(dir.Path(), {"--script", "other.kvb"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  // Parameters occupy registers from 32 on, so the 32 in instruction 0 is the first read of the
  // renamed parameter.
  EXPECT_EQ(result.err,
            "vetrasc-dump: other.kvb: compiled from no script: instruction 0 (2, 38, 32, 1): no "
            "script can name parameter Mat00: in statements the name stands for a matrix "
            "register\n");
}

// Files that cannot be read at all: the reason goes to standard error.
TEST(DumpTest, UnreadableFiles) {
  ScopedTempDir dir;
  // The zeros pad the file to 8193 bytes, one more than the limit that the message gives.
  dir.WriteFile("big.kvb", kSpeedFile + std::string(8193 - kSpeedFile.size(), '\0'));
  mkdir(dir.Join("folder.kvb").c_str(), 0700);
  const struct {
    const char* file;
    const char* error;
  } rows[] = {
      {"big.kvb", "larger than 8192 bytes"},
      {"folder.kvb", "Is a directory"},
      {"missing.kvb", "No such file or directory"},
  };
  for (const auto& row : rows) {
    for (const char* mode : {"--verify", "--json", "--source=missing.txt"}) {
      SCOPED_TRACE(std::string(row.file) + " " + mode);
      const RunResult result = RunDump(dir.Path(), {mode, row.file});
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.out, "");
      // With --source=missing.txt the script cannot be read either. Which of the two errors is
      // reported is left open, and only the status and the empty output are fixed.
      if (std::string(mode) != "--source=missing.txt") {
        EXPECT_EQ(result.err, std::string("vetrasc-dump: ") + row.file + ": " + row.error + "\n");
      }
    }
  }
}

// A script given where a compiled file belongs is named as such in every
// mode; bytes that only start like text are judged as any file.
TEST(DumpTest, ScriptIsNotACompiledFile) {
  ScopedTempDir dir;
  // The comment and the CR LF in front make sure that a script is recognised even if its first
  // word is not UserParams.
  dir.WriteFile("sky.txt", "# Sky\r\n" + std::string(kSpeedScript));
  dir.WriteFile("odd.kvb", std::string("Ab\x01\x02", 4));
  for (const char* mode : {"--verify", "--json", "--source=sky.txt", "--script"}) {
    SCOPED_TRACE(mode);
    RunResult result = RunDump(dir.Path(), {mode, "sky.txt"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "vetrasc-dump: sky.txt: not a compiled file (it looks like a script: "
                          "compile it first, or list it with --source)\n");
  }
  const RunResult odd = RunDump(dir.Path(), {"--verify", "odd.kvb"});
  EXPECT_EQ(odd.status, 1);
  // The version is two bytes, low byte first: "A" is 0x41 and "b" is 0x62, which gives 0x6241 =
  // 25153.
  EXPECT_EQ(odd.out, "odd.kvb: invalid: version 25153, expected 1 at offset 0\n");
}

// A named pipe is read to its end; what comes through it is judged as any file.
TEST(DumpTest, NamedPipe) {
  ScopedTempDir dir;
  const std::string pipe = dir.Join("pipe.kvb");
  // The pipe must exist before either side opens it, hence before the thread starts.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::thread writer([&pipe] {
    // Waits for the reader without blocking for ever if it never comes.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int fd = -1;
    while (fd < 0 && std::chrono::steady_clock::now() < giveUp) {
      // As long as nobody reads the pipe, this open fails at once instead of waiting, and the loop
      // tries again after 5 ms. A blocking open would hang the thread, and the join below with it,
      // if the program never opened the pipe.
      fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (fd < 0) return;
    // Clears O_NONBLOCK now that a reader is there, so that the write may wait for room instead of
    // failing.
    fcntl(fd, F_SETFL, 0);
    // Sends the first 40 bytes, which again leaves 3 bytes of code behind offset 37.
    [[maybe_unused]] const ssize_t written = write(fd, kSpeedFile.data(), 40);
    // Closing the only writing end gives the program its end of file; until then it would wait for
    // more bytes.
    close(fd);
  });
  const RunResult result = RunDump(dir.Path(), {"--verify", "pipe.kvb"});
  // A std::thread that is destroyed before it is joined ends the whole test program, and this one
  // also uses `pipe` by reference.
  writer.join();
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "pipe.kvb: invalid: code size 24, but 3 bytes follow at offset 33\n");
}

TEST(DumpTest, JsonDocuments) {
  ScopedTempDir dir;
  WriteExample(dir, "water");
  dir.WriteFile("speed.kvb", kSpeedFile);
  const RunResult result = RunDump(dir.Path(), {"--json", "--source", "water.txt", "water.kvb"});
  ASSERT_EQ(result.status, 0);
  const auto water = nlohmann::json::parse(result.out);
  EXPECT_EQ(water["file"], "water.kvb");
  // The names take 8 + 8 + 5 bytes from offset 7, so Sway starts at 23 and the fields after the
  // names at 28. Five fields of four bytes and one constant bring the code to 52, and its 32 bytes
  // end at 84. Instruction 2 is therefore at 52 + 2 * 4 = 60.
  EXPECT_EQ(water["size"], 84);
  EXPECT_EQ(water["valid"], true);
  EXPECT_EQ(water["reason"], "");
  // The key is present but null in a valid file, which keeps "no offset" apart from offset 0.
  EXPECT_TRUE(water["reasonOffset"].is_null());
  EXPECT_EQ(water["version"], 1);
  EXPECT_EQ(water["parameters"][2],
            nlohmann::json({{"name", "Sway"}, {"register", 34}, {"offset", 23}}));
  EXPECT_EQ(water["input"], nlohmann::json({{"value", 6}, {"name", "UV"}}));
  EXPECT_EQ(water["output"], nlohmann::json({{"value", 0}, {"name", "TexCoord2"}}));
  EXPECT_EQ(water["flags"], nlohmann::json({{"value", 3}, {"time", true}, {"params", true}}));
  EXPECT_EQ(water["constants"], nlohmann::json::parse(R"json([{"register": 40, "value": 0.5,
                                  "text": "0.5", "bits": 1056964608}])json"));
  EXPECT_EQ(water["codeSize"], 32);
  ASSERT_EQ(water["instructions"].size(), 8u);
  EXPECT_EQ(water["instructions"][2],
            nlohmann::json::parse(R"json({"offset": 60, "opcode": 5, "mnemonic": "call", "a": 0,
                                  "b": 3, "dest": 2, "text": "call  t2, Sin(t3)"})json"));
  ASSERT_EQ(water["statements"].size(), 2u);
  // The first statement has instructions 0 to 5, so this one starts at 6, and its two complete the
  // 8 counted above.
  EXPECT_EQ(water["statements"][1],
            nlohmann::json::parse(R"json({"line": 7, "text": "Mat31 = Time * ScrollV;",
                                  "firstInstruction": 6, "instructionCount": 2})json"));

  // One document per line; the fields past a stop are left out.
  dir.WriteFile("cut.kvb", kSpeedFile.substr(0, 20));
  const RunResult two = RunDump(dir.Path(), {"--json", "speed.kvb", "cut.kvb"});
  EXPECT_EQ(two.status, 1);
  const size_t feed = two.out.find('\n');
  // The second line break is the last character, so the output is exactly two lines.
  ASSERT_EQ(two.out.find('\n', feed + 1), two.out.size() - 1);
  EXPECT_EQ(nlohmann::json::parse(two.out.substr(0, feed))["valid"], true);
  const auto cut = nlohmann::json::parse(two.out.substr(feed + 1));
  // Twenty bytes end one short of the output form, which covers offsets 17 to 20. The input before
  // it is complete and therefore reported, while later fields have no key at all.
  EXPECT_EQ(cut["reason"], "file ends inside the output form");
  EXPECT_EQ(cut["reasonOffset"], 17);
  EXPECT_EQ(cut["input"]["name"], "UV");
  EXPECT_FALSE(cut.contains("output"));
  EXPECT_FALSE(cut.contains("instructions"));

  // With --verify as well, in either order, the documents are what is printed.
  for (const auto& options : {std::vector<std::string>{"--verify", "--json"},
                              std::vector<std::string>{"--json", "--verify"}}) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"speed.kvb", "cut.kvb"});
    const RunResult both = RunDump(dir.Path(), args);
    EXPECT_EQ(both.status, 1) << options[0];
    EXPECT_EQ(both.out, two.out) << options[0];
  }
}

// Infinity and NaN have no JSON number: a null value and their text.
TEST(DumpTest, JsonConstantsBeyondNumbers) {
  ScopedTempDir dir;
  std::string bytes = kSpeedFile;
  // Offset 29 is the constant, low byte first: 0x7F800000, or 2139095040. The length has to be
  // passed because the literal starts with a zero byte and would otherwise count as empty.
  bytes.replace(29, 4, "\x00\x00\x80\x7F", 4);  // infinity
  dir.WriteFile("inf.kvb", bytes);
  bytes.replace(29, 4, "\x01\x00\xC0\x7F", 4);  // a NaN with a payload
  dir.WriteFile("nan.kvb", bytes);
  const RunResult result = RunDump(dir.Path(), {"--json", "inf.kvb", "nan.kvb"});
  EXPECT_EQ(result.status, 1);  // a NaN is no literal's value
  const size_t feed = result.out.find('\n');
  const auto inf = nlohmann::json::parse(result.out.substr(0, feed));
  const auto nan = nlohmann::json::parse(result.out.substr(feed + 1));
  EXPECT_EQ(inf["constants"][0], nlohmann::json::parse(R"json({"register": 40, "value": null,
                                   "text": "inf", "bits": 2139095040})json"));
  EXPECT_EQ(inf["valid"], true);
  EXPECT_EQ(nan["constants"][0]["text"], "nan");
  // The text "nan" is the same for different NaNs; the bits still show the payload, here the final
  // 1.
  EXPECT_EQ(nan["constants"][0]["bits"], 0x7FC00001u);
  EXPECT_EQ(nan["valid"], false);
}

TEST(DumpTest, HelpAndVersion) {
  ScopedTempDir dir;
  RunResult result = RunDump(dir.Path(), {"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out.rfind("Usage: vetrasc-dump [OPTION]... FILE...\n", 0), 0u);
  EXPECT_NE(result.out.find("  -h, --help"), std::string::npos);
  EXPECT_NE(result.out.find("      --source=SCRIPT"), std::string::npos);
  EXPECT_EQ(result.err, "");
  // Help takes precedence over the files: with a missing file named as well, the same text is
  // printed.
  EXPECT_EQ(RunDump(dir.Path(), {"-h", "missing.kvb"}).out, result.out);

  result = RunDump(dir.Path(), {"--version"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, std::string("vetrasc-dump ") + Version() + "\n");
}

// Output lost on the way (here a full device) fails the run, help included.
TEST(DumpTest, UnwritableStandardOutput) {
  ScopedTempDir dir;
  dir.WriteFile("good.kvb", kSpeedFile);
  for (const char* option : {"--verify", "--json", "--help"}) {
    SCOPED_TRACE(option);
    RunRequest request;
    request.program = "/bin/sh";
    // The redirection needs a shell. The arguments after the command become $0, the program, and
    // $1, the option. Because of exec the program replaces the shell, so the status is its own,
    // and every write to /dev/full fails for lack of space.
    request.args = {"-c", "exec \"$0\" \"$1\" good.kvb > /dev/full", VETRASC_DUMP_EXECUTABLE,
                    option};
    request.dir = dir.Path();
    const RunResult result = RunProgram(request);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "vetrasc-dump: cannot write standard output\n");
  }
}

TEST(DumpTest, UsageErrors) {
  ScopedTempDir dir;
  dir.WriteFile("good.kvb", kSpeedFile);
  // The conflict of --script is tried in both orders. No a.txt exists, yet the conflict is what
  // gets reported, so the options are judged before the script is read.
  const struct {
    std::vector<std::string> args;
    const char* error;
  } rows[] = {
      {{}, "no file given"},
      {{"--verify"}, "no file given"},
      {{"--frobnicate", "good.kvb"}, "unknown option '--frobnicate'"},
      {{"-x", "good.kvb"}, "unknown option '-x'"},
      {{"--json=yes", "good.kvb"}, "option '--json=yes' takes no argument"},
      {{"good.kvb", "--source"}, "option '--source' needs an argument"},
      {{"--script", "--json", "good.kvb"}, "--script goes with none of --source, --verify and --json"},
      {{"--source=a.txt", "--script", "good.kvb"},
       "--script goes with none of --source, --verify and --json"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.error);
    const RunResult result = RunDump(dir.Path(), row.args);
    EXPECT_EQ(result.status, 2);
    // Empty output shows that no file is handled before the whole command line is accepted, even
    // where good.kvb comes first.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string("vetrasc-dump: ") + row.error +
                              "\nTry 'vetrasc-dump --help' for more information.\n");
  }
}

}  // namespace
}  // namespace vetrasc
