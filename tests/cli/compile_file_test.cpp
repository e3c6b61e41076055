// Reading scripts and writing compiled files: black-box through the real
// binary, and the diagnostic printer in process.
#include "cli/compile_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/case_name.h"
#include "tests/support/golden_files.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_temp_dir.h"
#include "tests/support/test_text.h"

namespace vetrasc::cli {
namespace {

// ReadOnlyOutputKeepsItsContent gives the folder and the old output to this user, so it must be
// the id that runs with `unprivileged` set really use. The skip message there spells the number
// out as text and has to change with it.
constexpr uid_t kUnprivilegedUser = 65534;  // the user of unprivileged runs

// Ends the output of a failed compile, after the "Line N:" diagnostic. Failures to open, read or
// write a file are expected without it.
const char kFailed[] = "Errors were encountered when compiling. Compile unsuccessful.";

// A missing script and a folder named as the script share this text. A file that opens but then
// fails to read has another message, see ReadErrorIsReported.
std::string OpenForReadingFailed(const std::string& name) {
  return std::string("Error: Unable to open ")
      .append(name)
      .append(" for reading. Please verify it exists");
}
// Expected when the output cannot be opened: its folder is missing, a folder has its name, or its
// mode forbids writing. Once it is open, a failed write has a different message, as the FullDevice
// case shows.
std::string OpenForOutputFailed(const std::string& name) {
  return std::string("Error opening file ")
      .append(name)
      .append(" for output. Make sure it is valid and not read only");
}

// Something to put in the directory before a run.
struct Entry {
  // Decides how Create reads `data`: as contents, not at all, as the text of a symbolic link, or
  // as the name of an existing entry.
  enum Kind { kFile, kFolder, kLink, kHardLink } kind;
  std::string name;
  std::string data;  // a file's contents or a link's target
};
Entry File(std::string name, std::string contents) {
  return {Entry::kFile, std::move(name), std::move(contents)};
}
Entry Folder(std::string name) {
  return {Entry::kFolder, std::move(name), ""};
}
// The target goes into the link unchanged, so a relative one counts from the link's own folder,
// and it may name nothing yet, as in DanglingLink.
Entry Link(std::string name, std::string target) {
  return {Entry::kLink, std::move(name), std::move(target)};
}
// The target is a name inside the test directory and must be listed before this entry, since a
// hard link needs an existing file.
Entry HardLink(std::string name, std::string target) {
  return {Entry::kHardLink, std::move(name), std::move(target)};
}

// Makes the entries in list order. A failed ASSERT leaves just this function, so the caller has to
// check for fatal failures itself.
void Create(const ScopedTempDir& dir, const std::vector<Entry>& entries) {
  for (const Entry& entry : entries) {
    const std::string path = dir.Join(entry.name);
    switch (entry.kind) {
      case Entry::kFile:
        dir.WriteFile(entry.name, entry.data);
        break;
      case Entry::kFolder:
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path;
        break;
      case Entry::kLink:
        ASSERT_EQ(symlink(entry.data.c_str(), path.c_str()), 0) << path;
        break;
      case Entry::kHardLink:
        // link() resolves a relative path against the working directory of the test process, so
        // the target is joined to the test directory first. The symlink above needs no such step
        // because its target is stored as text.
        ASSERT_EQ(link(dir.Join(entry.data).c_str(), path.c_str()), 0) << path;
        break;
    }
  }
}

// One run of the program: what the directory holds before, the arguments, and what must be seen
// afterwards. `contents` checks the bytes of chosen files, while `after` must name everything in
// the directory.
struct FileCase {
  std::string name;
  std::vector<Entry> before;
  std::vector<std::string> args;
  int status;
  std::string out;
  std::vector<std::pair<std::string, std::string>> contents;  // files afterwards
  // Compared as a vector, so the names must stand in the order that List returns them, and a stray
  // file fails the case.
  std::vector<std::string> after;                             // everything afterwards
};

// Names the case in test output.
void PrintTo(const FileCase& c, std::ostream* os) {
  *os << c.name;
}

class FileMessageTest : public testing::TestWithParam<FileCase> {};

// Runs the program with the test directory as its folder, then compares exit status, output, file
// contents and listing. These are EXPECT checks, so one failing run shows every difference at
// once.
TEST_P(FileMessageTest, ReportsAndLeavesFiles) {
  ScopedTempDir dir;
  // Without this wrapper a failed setup would go on to run the program in a half-made directory.
  ASSERT_NO_FATAL_FAILURE(Create(dir, GetParam().before));
  const RunResult result = RunVetrasc(dir.Path(), GetParam().args);
  EXPECT_EQ(result.status, GetParam().status);
  EXPECT_EQ(result.out, GetParam().out);
  for (const auto& [name, contents] : GetParam().contents) {
    EXPECT_EQ(dir.ReadFile(name), contents) << name;
  }
  // The full listing catches what the content checks cannot: an output left by a failed compile, a
  // missing script that got created, or a leftover helper file.
  EXPECT_EQ(dir.List(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Input, FileMessageTest,
                         testing::ValuesIn(std::vector<FileCase>{
                             {"MissingIsNotCreated",
                              {},
                              {"/file", "missing.txt"},
                              1,
                              Lines({OpenForReadingFailed("missing.txt")}),
                              {},
                              {}},
                             {"Folder",
                              {Folder("dir.txt")},
                              {"/file", "dir.txt"},
                              1,
                              Lines({OpenForReadingFailed("dir.txt")}),
                              {},
                              {"dir.txt"}},
                             {"Empty",
                              {File("empty.txt", "")},
                              {"/file", "empty.txt"},
                              1,
                              Lines({"Line 0: Expected token ParamList", kFailed}),
                              {},
                              {"empty.txt"}},
                             {"FailedCompileLeavesNoOutput",
                              {File("bad.txt", "UserParams a;\nInput TexCoord2;\n")},
                              {"/file", "bad.txt"},
                              1,
                              Lines({"Line 1: Invalid input type", kFailed}),
                              {},
                              {"bad.txt"}},
                             {"FailedCompileKeepsOldOutput",
                              {File("bad.txt", "UserParams a;\nInput TexCoord2;\n"),
                               File("bad.kvb", "old")},
                              {"/file", "bad.txt"},
                              1,
                              Lines({"Line 1: Invalid input type", kFailed}),
                              {{"bad.kvb", "old"}},
                              {"bad.kvb", "bad.txt"}},
                             {"CrLfKeepsLineNumbers",
                              {File("bad.txt", "UserParams a;\r\nInput TexCoord2;\r\n")},
                              {"/file", "bad.txt"},
                              1,
                              Lines({"Line 1: Invalid input type", kFailed}),
                              {},
                              {"bad.txt"}},
                             {"CrLfCompilesAlike",
                              {File("crlf.txt", WithCrLf(kSpeedScript))},
                              {"/file", "crlf.txt"},
                              0,
                              Lines({"crlf.txt successfully compiled."}),
                              {{"crlf.kvb", kSpeedScriptContents}},
                              {"crlf.kvb", "crlf.txt"}},
                             {"SameAsOutput",
                              {File("s.txt", kSpeedScript)},
                              {"/file", "s.txt", "/out", "s.txt"},
                              0,
                              Lines({"s.txt successfully compiled."}),
                              {{"s.txt", kSpeedScriptContents}},
                              {"s.txt"}},
                             {"SymlinkToScript",
                              {File("a.txt", kSpeedScript), Link("link.txt", "a.txt")},
                              {"/file", "link.txt"},
                              0,
                              Lines({"link.txt successfully compiled."}),
                              {{"link.kvb", kSpeedScriptContents}, {"a.txt", kSpeedScript}},
                              {"a.txt", "link.kvb", "link.txt"}},
                         }),
                         CaseName());

// /dev/full opens normally and fails on write, which separates the write message from the open
// message. ReplacesOldContent starts from 100 bytes of x, and the exact comparison would show any
// of them that survived. In the link cases the bytes are read through the target's name, so
// replacing the link itself with a new file would fail them.
INSTANTIATE_TEST_SUITE_P(
    Output, FileMessageTest,
    testing::ValuesIn(std::vector<FileCase>{
        {"InMissingFolder",
         {File("a.txt", kSpeedScript)},
         {"/file", "a.txt", "/out", "nowhere/a.kvb"},
         1,
         Lines({OpenForOutputFailed("nowhere/a.kvb")}),
         {},
         {"a.txt"}},
        {"Folder",
         {File("a.txt", kSpeedScript), Folder("a.kvb")},
         {"/file", "a.txt"},
         1,
         Lines({OpenForOutputFailed("a.kvb")}),
         {},
         {"a.kvb", "a.txt"}},
        {"FullDevice",
         {File("a.txt", kSpeedScript), Link("a.kvb", "/dev/full")},
         {"/file", "a.txt"},
         1,
         Lines({"Error writing file a.kvb. The disk may be full or the file may not be writable"}),
         {},
         {"a.kvb", "a.txt"}},
        {"ReplacesOldContent",
         {File("a.txt", kSpeedScript), File("a.kvb", std::string(100, 'x'))},
         {"/file", "a.txt"},
         0,
         Lines({"a.txt successfully compiled."}),
         {{"a.kvb", kSpeedScriptContents}},
         {"a.kvb", "a.txt"}},
        // A link stays a link: its target gets the bytes.
        {"Link",
         {File("a.txt", kSpeedScript), File("t.kvb", "old"), Link("a.kvb", "t.kvb")},
         {"/file", "a.txt"},
         0,
         Lines({"a.txt successfully compiled."}),
         {{"t.kvb", kSpeedScriptContents}},
         {"a.kvb", "a.txt", "t.kvb"}},
        {"DanglingLink",
         {File("a.txt", kSpeedScript), Link("a.kvb", "t.kvb")},
         {"/file", "a.txt"},
         0,
         Lines({"a.txt successfully compiled."}),
         {{"t.kvb", kSpeedScriptContents}},
         {"a.kvb", "a.txt", "t.kvb"}},
        // Hard-linked names stay one file.
        {"HardLink",
         {File("a.txt", kSpeedScript), File("t.kvb", "old"), HardLink("a.kvb", "t.kvb")},
         {"/file", "a.txt"},
         0,
         Lines({"a.txt successfully compiled."}),
         {{"a.kvb", kSpeedScriptContents}, {"t.kvb", kSpeedScriptContents}},
         {"a.kvb", "a.txt", "t.kvb"}},
    }),
    CaseName());

// A read-only output must be refused even where the user could swap in a new file, because
// renaming depends on the folder's permissions and not on the file's mode.
TEST(CompileFileTest, ReadOnlyOutputKeepsItsContent) {
  ScopedTempDir dir;
  dir.WriteFile("a.txt", kSpeedScript);
  dir.WriteFile("a.kvb", "old");
  ASSERT_EQ(chmod(dir.Join("a.kvb").c_str(), 0444), 0);
  // Root writes to read-only files, so such a run drops to an ordinary user,
  // who owns the file and the folder: a rename would be allowed.
  const bool asRoot = geteuid() == 0;
  // The program may lie in a place that user cannot reach. The run would then fail for a reason
  // unrelated to the output's mode, so the test is skipped.
  if (asRoot && !UnprivilegedCanRun(kVetrascPath, dir.Path())) {
    GTEST_SKIP() << "running as root, and user 65534 cannot run " << kVetrascPath;
  }
  if (asRoot) {
    // Both changes of owner are needed: the folder so that a rename would be permitted, and the
    // file so that its mode 0444 is what stops the write.
    ASSERT_EQ(chown(dir.Path().c_str(), kUnprivilegedUser, kUnprivilegedUser), 0);
    ASSERT_EQ(chown(dir.Join("a.kvb").c_str(), kUnprivilegedUser, kUnprivilegedUser), 0);
  }
  const RunResult result =
      RunVetrasc(dir.Path(), {"/file", "a.txt"}, {.input = std::nullopt, .unprivileged = asRoot});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, Lines({OpenForOutputFailed("a.kvb")}));
  EXPECT_EQ(dir.ReadFile("a.kvb"), "old");
  // No third name may appear, such as a new file written beside the old one before the refusal.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.kvb", "a.txt"}));
}

TEST(CompileFileTest, ReplacedOutputKeepsItsMode) {
  ScopedTempDir dir;
  dir.WriteFile("a.txt", kSpeedScript);
  dir.WriteFile("a.kvb", "old");
  // 0751 is unlike the modes new files commonly get, such as 0644, so an output that was recreated
  // instead of kept would show.
  ASSERT_EQ(chmod(dir.Join("a.kvb").c_str(), 0751), 0);
  const RunResult result = RunVetrasc(dir.Path(), {"/file", "a.txt"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(dir.ReadFile("a.kvb"), kSpeedScriptContents);
  struct stat status;
  ASSERT_EQ(stat(dir.Join("a.kvb").c_str(), &status), 0);
  // The mask drops the file type bits of st_mode and keeps the permissions together with the
  // set-id and sticky bits.
  EXPECT_EQ(status.st_mode & 07777, 0751u);
}

// A null device for the output. Root gets one made in `dir`: a fault that
// replaced the device must not cost the machine its /dev/null. Others use
// /dev/null itself, named relative to `dir` since absolute paths read as options.
std::optional<std::string> NullDevice(const ScopedTempDir& dir) {
  // The name climbs out of the test directory: for a directory /tmp/x it would be ../../dev/null.
  if (geteuid() != 0) {
    return std::filesystem::path("/dev/null").lexically_relative(dir.Path()).string();
  }
  const std::string path = dir.Join("null");
  // Character device 1, 3 is the null device on Linux. Making it can be refused even to root, for
  // example in a container, and the caller then skips.
  if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) return std::nullopt;
  // A trial open is needed because a file system mounted with nodev lets the node be made but
  // refuses to open it.
  const int fd = open(path.c_str(), O_WRONLY);
  if (fd < 0) return std::nullopt;
  close(fd);
  return "null";
}

// Output to a device must go into the device. Putting a regular file in its place would also exit
// with 0, so the type of the node is checked after the run.
TEST(CompileFileTest, WritesToADevice) {
  ScopedTempDir dir;
  dir.WriteFile("a.txt", kSpeedScript);
  const std::optional<std::string> device = NullDevice(dir);
  if (!device) GTEST_SKIP() << "cannot make a usable device in " << dir.Path();
  const RunResult result = RunVetrasc(dir.Path(), {"/file", "a.txt", "/out", *device});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, Lines({"a.txt successfully compiled."}));
  struct stat status;
  ASSERT_EQ(stat((dir.Path() + "/" + *device).c_str(), &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode)) << *device << " is no longer a device";
  // Root's directory holds a.txt and the device made there, two names. Other users write to the
  // system's device outside it, which leaves a.txt alone.
  EXPECT_EQ(dir.List().size(), geteuid() == 0 ? 2u : 1u) << "a file was left behind";
}

// A small memory file system mounted on a folder for one test, unmounted on
// every path.
class ScopedTmpfs {
 public:
  // `mounted` becomes true only if both the folder and the mount succeed. A failure is not
  // reported here, so callers have to ask Mounted() before they use the folder.
  explicit ScopedTmpfs(const std::string& folder) : path(folder) {
    mounted = mkdir(path.c_str(), 0755) == 0 &&
              mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16k") == 0;
  }
  ~ScopedTmpfs() {
    // A plain unmount fails while something still uses the file system. The detaching one takes it
    // out of the tree at once and finishes when the last use ends.
    if (mounted && umount(path.c_str()) != 0) umount2(path.c_str(), MNT_DETACH);
  }
  // A copy would unmount the same folder a second time.
  ScopedTmpfs(const ScopedTmpfs&) = delete;
  ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;

  bool Mounted() const { return mounted; }

 private:
  std::string path;
  bool mounted = false;
};

// Writes `path` until the file system has no room left.
bool FillUp(const std::string& path) {
  // O_EXCL makes an existing file an error, so the filler is new and takes its space from what is
  // free now. If the open fails, the loop is skipped and the result is false.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  const std::string block(4096, 'f');
  // A short write still counts as progress, so the loop goes on until a write stores nothing. With
  // the 16k of ScopedTmpfs, at most four blocks of 4096 bytes fit.
  while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
  }
  // errno is read before close(), which could overwrite it. Any error other than a full disk gives
  // false.
  const bool full = fd >= 0 && errno == ENOSPC;
  if (fd >= 0) close(fd);
  return full;
}

// Runs twice, with and without an earlier output. When there is no room for the new bytes, the old
// file must stay whole, and where there was none, no empty or partial file may remain.
TEST(CompileFileTest, FullDiskKeepsTheOldOutput) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  for (const std::optional<std::string>& old :
       {std::optional<std::string>("old bytes"), std::optional<std::string>()}) {
    SCOPED_TRACE(old ? "an old output" : "no old output");
    ScopedTempDir dir;
    dir.WriteFile("a.txt", kSpeedScript);
    // Declared after `dir`, so it is destroyed first and the disk is unmounted before the
    // temporary directory goes away.
    const ScopedTmpfs disk(dir.Join("disk"));
    // Going on without the mount would make FillUp write to the ordinary disk below the folder
    // until that one was full.
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    // The old output has to be written before the filler, while there is still room for it.
    if (old) dir.WriteFile("disk/a.kvb", *old);
    ASSERT_TRUE(FillUp(dir.Join("disk/filler")));
    const RunResult result = RunVetrasc(dir.Path(), {"/file", "a.txt", "/out", "disk/a.kvb"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, Lines({"Error writing file disk/a.kvb. The disk may be full or the file "
                                 "may not be writable"}));
    // In the second round `old` is empty, which here means that no such file may exist.
    EXPECT_EQ(dir.ReadFile("disk/a.kvb"), old);
    std::vector<std::string> after = {"a.txt", "disk", "disk/filler"};
    // Position 2 lies between "disk" and "disk/filler", which keeps the expected names in sorted
    // order.
    if (old) after.insert(after.begin() + 2, "disk/a.kvb");
    EXPECT_EQ(dir.List(), after);
  }
}

// The speed of the loopback device is a file that has a size but fails every read.
constexpr char kUnreadableFile[] = "/sys/class/net/lo/speed";

// True only when the file opens and the read then returns an error. End of file gives 0 and a
// failed open gives -1 for `fd`, and both answer false.
bool ReadFails(const char* path) {
  const int fd = open(path, O_RDONLY);
  char byte;
  const bool fails = fd >= 0 && read(fd, &byte, 1) < 0;
  if (fd >= 0) close(fd);
  return fails;
}

TEST(CompileFileTest, ReadErrorIsReported) {
  // The file depends on the kernel and the machine, so the test first makes sure that it fails in
  // the way needed.
  if (!ReadFails(kUnreadableFile)) GTEST_SKIP() << kUnreadableFile << " opens and reads here";
  ScopedTempDir dir;
  // The link gives the file a name inside the test directory, since an absolute path on the
  // command line would be taken for an option.
  ASSERT_EQ(symlink(kUnreadableFile, dir.Join("speed.txt").c_str()), 0);
  const RunResult result = RunVetrasc(dir.Path(), {"/file", "speed.txt"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out,
            Lines({"Error: Unable to read speed.txt. Please verify it is a readable file"}));
  EXPECT_EQ(dir.List(), std::vector<std::string>{"speed.txt"});
}

// Starts a process that writes `text` into the named pipe `path` and exits.
pid_t StartPipeWriter(const std::string& path, const std::string& text) {
  // Opening a pipe for writing blocks until a reader opens it, so the writer needs a process of
  // its own. The parent gets the child's id back at once, or -1 when fork fails, which the caller
  // must check.
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(path.c_str(), O_WRONLY);
    size_t done = 0;
    while (fd >= 0 && done < text.size()) {
      // A pipe takes a large text in pieces, so each write continues after the bytes already
      // accepted.
      const ssize_t written = write(fd, text.data() + done, text.size() - done);
      if (written <= 0) _exit(1);
      done += static_cast<size_t>(written);
    }
    // _exit ends the child without the exit handlers and stdio buffers it inherited from the test
    // process, whose pending output would otherwise be printed twice. For an empty text the child
    // just opens and closes the pipe, and the reader sees the end at once.
    _exit(fd >= 0 ? 0 : 1);
  }
  return pid;
}

// True when the writer wrote everything; stops it when it is still waiting
// for a reader after a few seconds.
bool FinishPipeWriter(pid_t pid) {
  int status = 0;
  // 500 tries with pauses of 10 ms wait about 5 seconds in all.
  for (int tries = 0; tries < 500; ++tries) {
    // With WNOHANG waitpid returns 0 while the child still runs. A writer killed by a signal, such
    // as SIGPIPE after the reader closed early, counts as a failure.
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A writer whose pipe was never opened would block forever. The second waitpid collects the
  // killed child so that no zombie stays behind.
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return false;
}

struct PipeCase {
  std::string name;
  std::string text;
  int status;
  std::string out;
  // Empty when the compile fails and pipe.kvb must not exist.
  std::optional<std::string> bytes;  // of pipe.kvb
};

// Names the case in test output.
void PrintTo(const PipeCase& c, std::ostream* os) {
  *os << c.name;
}

class NamedPipeTest : public testing::TestWithParam<PipeCase> {};

// A pipe has no size to ask for and cannot be rewound, so the program has to read until the end of
// the data. The writer's result shows that it took the whole text, even the part after EndScript.
TEST_P(NamedPipeTest, IsReadToItsEnd) {
  ScopedTempDir dir;
  ASSERT_EQ(mkfifo(dir.Join("pipe.txt").c_str(), 0644), 0);
  // The writer starts first because RunVetrasc returns only with the finished result, and the
  // program cannot finish before somebody has written to the pipe.
  const pid_t writer = StartPipeWriter(dir.Join("pipe.txt"), GetParam().text);
  ASSERT_GT(writer, 0);
  const RunResult result = RunVetrasc(dir.Path(), {"/file", "pipe.txt"});
  EXPECT_TRUE(FinishPipeWriter(writer));
  EXPECT_EQ(result.status, GetParam().status);
  EXPECT_EQ(result.out, GetParam().out);
  EXPECT_EQ(dir.ReadFile("pipe.kvb"), GetParam().bytes);
}

// Text after EndScript is never compiled, so it can make a script of any size.
std::string Padded(size_t size) {
  // Whole lines of 10 bytes are added, so the text may end up to 9 bytes past `size`.
  std::string text = kSpeedScript;
  while (text.size() < size) text += "# padding\n";
  return text;
}

// 1 << 20 is 1048576 bytes, far above the 65536 that a Linux pipe holds by default. The writer
// therefore blocks partway, and a program that read just one pipeful would fail the case.
INSTANTIATE_TEST_SUITE_P(Cases, NamedPipeTest,
                         testing::ValuesIn(std::vector<PipeCase>{
                             {"Empty", "", 1, Lines({"Line 0: Expected token ParamList", kFailed}),
                              std::nullopt},
                             {"Script", kSpeedScript, 0, Lines({"pipe.txt successfully compiled."}),
                              kSpeedScriptContents},
                             {"LargerThanThePipe", Padded(1 << 20), 0,
                              Lines({"pipe.txt successfully compiled."}), kSpeedScriptContents},
                         }),
                         CaseName());

// The script arrives on standard input, yet the output is named after the link: stdin.txt gives
// stdin.kvb.
TEST(CompileFileTest, ReadsStandardInputThroughALink) {
  ScopedTempDir dir;
  ASSERT_EQ(symlink("/dev/stdin", dir.Join("stdin.txt").c_str()), 0);
  const RunResult result = RunVetrasc(dir.Path(), {"/file", "stdin.txt"},
                                      {.input = std::string(kSpeedScript), .unprivileged = false});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, Lines({"stdin.txt successfully compiled."}));
  EXPECT_EQ(dir.ReadFile("stdin.kvb"), kSpeedScriptContents);
}

// What `print` writes to standard output.
template <typename Print>
std::string CaptureStdout(Print print) {
  // Text buffered before the switch has to go out now, or it would land in the sink and be taken
  // for output of `print`.
  std::fflush(stdout);
  const int saved = dup(1);
  FILE* sink = std::tmpfile();
  dup2(fileno(sink), 1);
  print();
  // Flushed while descriptor 1 still leads to the sink. After the next line the text would go to
  // the real output and be missing from the result.
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::string text;
  // The duplicated descriptor shares its file position with the sink, so the position is at the
  // end of what was printed.
  std::rewind(sink);
  // `c` is an int so that a byte 0xFF stays distinct from EOF.
  for (int c; (c = std::fgetc(sink)) != EOF;) text += static_cast<char>(c);
  std::fclose(sink);
  return text;
}

TEST(PrintDiagnosticTest, PrintsOneLine) {
  struct Row {
    int64_t line;
    std::string message;
    std::string printed;
  };
  // The last row prints 3009 bytes, the prefix of 8, the 3000 of the message and the line feed, so
  // a fixed buffer of a smaller size would cut it.
  const Row rows[] = {
      {12, "Invalid token", "Line 12: Invalid token\n"},
      // A message is printed as it is, never read as a format.
      {0, "100%s %n", "Line 0: 100%s %n\n"},
      // Past 2^31 lines the count prints in full, never wrapped.
      {int64_t{1} << 31, "Unexpected end of script", "Line 2147483648: Unexpected end of script\n"},
      {0, std::string(3000, 'x'), "Line 0: " + std::string(3000, 'x') + "\n"},
  };
  for (const Row& row : rows) {
    // Cut to 40 characters so that a failure in the long row does not flood the trace.
    SCOPED_TRACE(row.printed.substr(0, 40));
    EXPECT_EQ(CaptureStdout([&] { PrintDiagnostic(row.line, row.message); }), row.printed);
  }
}

}  // namespace
}  // namespace vetrasc::cli
