// The output writer in process: what a replacement keeps, what a failure
// leaves, and when it writes in place.
#include "common/output_file.h"

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/scoped_temp_dir.h"

namespace vetrasc {
namespace {

constexpr uid_t kUnprivilegedUser = 65534;
const std::string kNewBytes(100, 'n');

OutputStatus Write(const std::string& path, const std::string& bytes = kNewBytes) {
  return WriteOutputFile(path.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()),
                         bytes.size());
}

// Runs `write` in a child process prepared by `prepare`, and gives the
// status it returned, or none when the child failed otherwise.
template <typename Prepare>
std::optional<OutputStatus> WriteInChild(const std::string& path, Prepare prepare) {
  const pid_t pid = fork();
  if (pid == 0) _exit(prepare() ? static_cast<int>(Write(path)) : 100);
  int wait = 0;
  if (pid < 0 || waitpid(pid, &wait, 0) != pid || !WIFEXITED(wait) || WEXITSTATUS(wait) >= 100) {
    return std::nullopt;
  }
  return static_cast<OutputStatus>(WEXITSTATUS(wait));
}

// A file size limit makes every write past 16 bytes fail, as a full disk does.
bool LimitFileSize() {
  const rlimit limit = {16, 16};
  return signal(SIGXFSZ, SIG_IGN) != SIG_ERR && setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

ino_t Inode(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

TEST(OutputFileTest, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  for (const std::optional<std::string>& old :
       {std::optional<std::string>("old"), std::optional<std::string>()}) {
    SCOPED_TRACE(old ? "an old file" : "no old file");
    ScopedTempDir dir;
    if (old) dir.WriteFile("out.kvb", *old);
    EXPECT_EQ(WriteInChild(dir.Join("out.kvb"), LimitFileSize), OutputStatus::WriteFailed);
    EXPECT_EQ(dir.ReadFile("out.kvb"), old);
    EXPECT_EQ(dir.List(), old ? std::vector<std::string>{"out.kvb"} : std::vector<std::string>{});
  }
}

// A signal that would end the program mid-write (here the file size limit's
// own, at its default action) takes effect only after the temporary is gone.
TEST(OutputFileTest, SignalDuringTheWriteLeavesNoTemporary) {
  ScopedTempDir dir;
  dir.WriteFile("out.kvb", "old");
  const pid_t pid = fork();
  if (pid == 0) {
    const rlimit limit = {16, 16};
    const rlimit noCore = {0, 0};
    if (setrlimit(RLIMIT_CORE, &noCore) == 0 && setrlimit(RLIMIT_FSIZE, &limit) == 0) {
      Write(dir.Join("out.kvb"));
    }
    _exit(100);
  }
  int wait = 0;
  ASSERT_EQ(waitpid(pid, &wait, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(wait)) << "the child ended without the file size signal";
  EXPECT_EQ(WTERMSIG(wait), SIGXFSZ);
  EXPECT_EQ(dir.ReadFile("out.kvb"), "old");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out.kvb"});
}

TEST(OutputFileTest, SuccessReplacesTheFileAndLeavesNoTemporary) {
  ScopedTempDir dir;
  dir.WriteFile("out.kvb", std::string(1000, 'o'));
  const ino_t before = Inode(dir.Join("out.kvb"));
  EXPECT_EQ(Write(dir.Join("out.kvb")), OutputStatus::Written);
  EXPECT_EQ(dir.ReadFile("out.kvb"), kNewBytes);
  EXPECT_NE(Inode(dir.Join("out.kvb")), before) << "written in place";
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out.kvb"});
}

// Sets the umask for one scope.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous(umask(mask)) {}
  ~ScopedUmask() { umask(previous); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t previous;
};

mode_t Mode(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST(OutputFileTest, NewFileGetsTheModeTheUmaskLeaves) {
  for (const auto& [mask, mode] : {std::pair<mode_t, mode_t>{022, 0644}, {077, 0600}, {0, 0666}}) {
    SCOPED_TRACE("umask " + std::to_string(mask));
    ScopedTempDir dir;
    const ScopedUmask scoped(mask);
    EXPECT_EQ(Write(dir.Join("out.kvb")), OutputStatus::Written);
    EXPECT_EQ(Mode(dir.Join("out.kvb")), mode);
  }
}

TEST(OutputFileTest, ReplacementKeepsModeAndGroup) {
  ScopedTempDir dir;
  dir.WriteFile("out.kvb", "old");
  const std::string path = dir.Join("out.kvb");
  ASSERT_EQ(chmod(path.c_str(), 0604), 0);
  // Root may give the file any group; others keep their own.
  const gid_t group = geteuid() == 0 ? kUnprivilegedUser : getegid();
  ASSERT_EQ(chown(path.c_str(), static_cast<uid_t>(-1), group), 0);
  EXPECT_EQ(Write(path), OutputStatus::Written);
  struct stat status;
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0604u);
  EXPECT_EQ(status.st_gid, group);
}

TEST(OutputFileTest, OtherUsersFileIsWrittenInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  ScopedTempDir dir;
  dir.WriteFile("out.kvb", "old");
  const std::string path = dir.Join("out.kvb");
  ASSERT_EQ(chown(path.c_str(), kUnprivilegedUser, kUnprivilegedUser), 0);
  const ino_t before = Inode(path);
  EXPECT_EQ(Write(path), OutputStatus::Written);
  struct stat status;
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_ino, before);
  EXPECT_EQ(status.st_uid, kUnprivilegedUser);
  EXPECT_EQ(dir.ReadFile("out.kvb"), kNewBytes);
}

// Becomes user 65534, in a child.
bool BecomeUnprivileged() {
  return setgroups(0, nullptr) == 0 &&
         setresgid(kUnprivilegedUser, kUnprivilegedUser, kUnprivilegedUser) == 0 &&
         setresuid(kUnprivilegedUser, kUnprivilegedUser, kUnprivilegedUser) == 0;
}

TEST(OutputFileTest, FolderWithoutRoomForATemporaryIsWrittenInPlace) {
  ScopedTempDir dir;
  dir.WriteFile("out.kvb", "old");
  const std::string path = dir.Join("out.kvb");
  const ino_t before = Inode(path);
  // The writer owns the file but may not add to the folder.
  const bool asRoot = geteuid() == 0;
  if (asRoot) {
    ASSERT_EQ(chown(path.c_str(), kUnprivilegedUser, kUnprivilegedUser), 0);
  } else {
    ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);
  }
  const auto status = WriteInChild(path, [&] { return !asRoot || BecomeUnprivileged(); });
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  EXPECT_EQ(status, OutputStatus::Written);
  EXPECT_EQ(dir.ReadFile("out.kvb"), kNewBytes);
  EXPECT_EQ(Inode(path), before);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out.kvb"});
}

}  // namespace
}  // namespace vetrasc
