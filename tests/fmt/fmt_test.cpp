// Black-box tests of vetrasc-fmt: the real binary on standard input and on
// real files.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_temp_dir.h"
#include "tests/support/test_text.h"
#include "vetrasc/compiler.h"

namespace vetrasc {
namespace {

// Runs vetrasc-fmt on scripts and checks the formatted text, the messages, the status and what
// becomes of the files. Three texts serve most tests: kMessy, which must turn into kFormatted, and
// kBroken, which has errors and must stay as it is. RunFmt starts the program in a test's
// temporary directory. Without options the result goes to standard output, -i writes it back to
// the file, and --check only names the scripts that would change.
const std::string kMessy = "userparams s;input uv;output texcoord2;beginscript mat30=time*s ;endscript\n";
// Keywords and built-in names such as Mat30 and Time get their capitals and each statement its own
// line, while the parameter s keeps its spelling.
const std::string kFormatted = Lines({"UserParams s;", "Input UV;", "Output TexCoord2;", "BeginScript",
                                      "Mat30 = Time * s;", "EndScript"});
const std::string kBroken = "UserParams s;\nInput UV;\nOutput TexCoord2;\nBeginScript\nMat30 = sped;\nEndScript\n";

RunResult RunFmt(const std::string& dir, const std::vector<std::string>& args,
                 const std::string& input = "") {
  return RunCompanion(
      {.program = VETRASC_FMT_EXECUTABLE, .args = args, .dir = dir, .input = input});
}

TEST(FmtTest, StandardInputToStandardOutput) {
  ScopedTempDir dir;
  // No argument at all and a lone "-" both stand for standard input and must give the same result.
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"-"}}) {
    const RunResult result = RunFmt(dir.Path(), args, kMessy);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, kFormatted);
    EXPECT_EQ(result.err, "");
  }
}

// The scripts one after another, each formatted, or left as it is with its
// errors, as vetrasc-check prints them.
TEST(FmtTest, FilesToStandardOutput) {
  ScopedTempDir dir;
  dir.WriteFile("messy.txt", kMessy);
  dir.WriteFile("broken.txt", kBroken);
  const RunResult result = RunFmt(dir.Path(), {"messy.txt", "broken.txt", "messy.txt"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, kFormatted + kBroken + kFormatted);
  // Here lines and columns count from 1: in "Mat30 = sped;" the undeclared name starts at column
  // 9. The missing semicolon is reported at the same place, since the parser had not got past that
  // name.
  EXPECT_EQ(result.err, Lines({"broken.txt:5:9: error: Invalid variable found",
                               "broken.txt:5:9: error: Expected semicolon at end of line"}));
  EXPECT_EQ(dir.ReadFile("messy.txt"), kMessy);
}

// The inode number identifies the file behind a name, so it tells a replaced file from one left in
// place even when the contents are equal.
ino_t Inode(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_ino;
}

// -i writes back only what changes, through the safe writer, which puts a
// new file in place; a script with errors stays as it is.
TEST(FmtTest, InPlace) {
  ScopedTempDir dir;
  dir.WriteFile("messy.txt", kMessy);
  dir.WriteFile("formatted.txt", kFormatted);
  dir.WriteFile("broken.txt", kBroken);
  // Both numbers must be taken before the run, as the program may put another file under the same
  // name.
  const ino_t messy = Inode(dir.Join("messy.txt"));
  const ino_t formatted = Inode(dir.Join("formatted.txt"));
  RunResult result = RunFmt(dir.Path(), {"-i", "messy.txt", "formatted.txt"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(dir.ReadFile("messy.txt"), kFormatted);
  EXPECT_NE(Inode(dir.Join("messy.txt")), messy);
  // The contents alone could not show this: writing the same text back through a new file would
  // change the number.
  EXPECT_EQ(Inode(dir.Join("formatted.txt")), formatted);

  result = RunFmt(dir.Path(), {"--in-place", "broken.txt"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("broken.txt:5:9: error: Invalid variable found\n"), std::string::npos);
  EXPECT_EQ(dir.ReadFile("broken.txt"), kBroken);
}

TEST(FmtTest, CheckNamesTheScriptsThatWouldChange) {
  ScopedTempDir dir;
  dir.WriteFile("messy.txt", kMessy);
  dir.WriteFile("formatted.txt", kFormatted);
  // Standard input can stand among the files and is reported as "-". The script that is already
  // formatted is not named.
  RunResult result = RunFmt(dir.Path(), {"--check", "formatted.txt", "messy.txt", "-"}, kMessy);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, Lines({"messy.txt", "-"}));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(dir.ReadFile("messy.txt"), kMessy);

  result = RunFmt(dir.Path(), {"--check", "formatted.txt"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
}

TEST(FmtTest, UnreadableScripts) {
  ScopedTempDir dir;
  mkdir(dir.Join("folder.txt").c_str(), 0700);
  // The first error does not end the run: the folder is still tried after the missing file.
  for (const char* mode : {"--check", "-i"}) {
    const RunResult result = RunFmt(dir.Path(), {mode, "missing.txt", "folder.txt"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, Lines({"vetrasc-fmt: missing.txt: No such file or directory",
                                 "vetrasc-fmt: folder.txt: Is a directory"}));
  }
}

TEST(FmtTest, HelpAndVersion) {
  ScopedTempDir dir;
  RunResult result = RunFmt(dir.Path(), {"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out.rfind("Usage: vetrasc-fmt [OPTION]... [SCRIPT]...\n", 0), 0u);
  result = RunFmt(dir.Path(), {"--version"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, std::string("vetrasc-fmt ") + Version() + "\n");
}

TEST(FmtTest, UsageErrors) {
  ScopedTempDir dir;
  const std::string stdinError =
      "-i needs the scripts' file names: standard input has no place to write back to";
  // With -i and no names the input would be standard input, hence the same error as for an
  // explicit "-". No a.txt exists, but the wrong usage is what gets reported.
  const struct {
    std::vector<std::string> args;
    std::string error;
  } rows[] = {
      {{"-i"}, stdinError},
      {{"-i", "a.txt", "-"}, stdinError},
      {{"-i", "--check", "a.txt"}, "-i and --check exclude each other"},
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.error);
    const RunResult result = RunFmt(dir.Path(), row.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "vetrasc-fmt: " + row.error +
                              "\nTry 'vetrasc-fmt --help' for more information.\n");
  }
}

}  // namespace
}  // namespace vetrasc
