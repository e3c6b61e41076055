#include "common/file_text.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "tests/support/scoped_temp_dir.h"

namespace vetrasc {
namespace {

struct ReadOutcome {
  bool ok;
  std::string contents;
  std::string error;
};

ReadOutcome Read(const std::string& path, size_t limit = kNoSizeLimit) {
  ReadOutcome outcome;
  outcome.ok = ReadFileText(path, outcome.contents, outcome.error, limit);
  return outcome;
}

TEST(FileTextTest, ReadsEveryByte) {
  ScopedTempDir dir;
  const std::string bytes("a\0b\r\n\xFF", 6);
  dir.WriteFile("f", bytes);
  const ReadOutcome outcome = Read(dir.Join("f"));
  EXPECT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(outcome.contents, bytes);
  dir.WriteFile("empty", "");
  EXPECT_TRUE(Read(dir.Join("empty")).ok);
}

TEST(FileTextTest, FilesThatCannotBeRead) {
  ScopedTempDir dir;
  const ReadOutcome missing = Read(dir.Join("missing"));
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.error, "No such file or directory");
  const ReadOutcome directory = Read(dir.Path());
  EXPECT_FALSE(directory.ok);
  EXPECT_EQ(directory.error, "Is a directory");
  EXPECT_EQ(directory.contents, "");
}

// The limit holds at N and fails at N + 1, also on a device without end.
TEST(FileTextTest, SizeLimit) {
  ScopedTempDir dir;
  dir.WriteFile("four", "1234");
  EXPECT_TRUE(Read(dir.Join("four"), 4).ok);
  const ReadOutcome over = Read(dir.Join("four"), 3);
  EXPECT_FALSE(over.ok);
  EXPECT_EQ(over.error, "larger than 3 bytes");
#ifndef _WIN32  // Windows has no device without end.
  const ReadOutcome endless = Read("/dev/zero", 8192);
  EXPECT_FALSE(endless.ok);
  EXPECT_EQ(endless.error, "larger than 8192 bytes");
#endif
}

// Windows has no named pipes in the file system (mkfifo).
#ifndef _WIN32
// A named pipe is read to its end, however the writer splits its bytes.
TEST(FileTextTest, NamedPipe) {
  ScopedTempDir dir;
  const std::string path = dir.Join("pipe");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const std::string text(100000, 'x');
  std::thread writer([&] {
    const int fd = open(path.c_str(), O_WRONLY);
    for (size_t at = 0; fd >= 0 && at < text.size(); at += 3000) {
      const size_t length = std::min<size_t>(3000, text.size() - at);
      if (write(fd, text.data() + at, length) != static_cast<ssize_t>(length)) break;
    }
    close(fd);
  });
  const ReadOutcome outcome = Read(path);
  writer.join();
  EXPECT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(outcome.contents, text);
}

#endif

// Names outside ASCII open on every system (on Windows through UTF-16).
TEST(FileTextTest, NamesOutsideAscii) {
  ScopedTempDir dir;
  for (const std::string name : {"Müll.kvb", "天空.kvb"}) {
    dir.WriteFile(name, name);
    EXPECT_EQ(Read(dir.Join(name)).contents, name);
  }
}

#ifdef _WIN32
int pipe(int fds[2]) {
  return _pipe(fds, 4096, _O_BINARY);
}
#endif

// "-" is standard input, read as bytes: on Windows, too, a CR LF stays two
// bytes and a Ctrl-Z byte does not end it.
TEST(FileTextTest, StandardInput) {
  const std::string sent("from\r\n\x1Astdin", 13);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const int saved = dup(STDIN_FILENO);
  ASSERT_EQ(write(fds[1], sent.data(), 13), 13);
  close(fds[1]);
  dup2(fds[0], STDIN_FILENO);
  close(fds[0]);
  const ReadOutcome outcome = Read("-");
  dup2(saved, STDIN_FILENO);
  close(saved);
  clearerr(stdin);
  EXPECT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(outcome.contents, sent);
}

}  // namespace
}  // namespace vetrasc
