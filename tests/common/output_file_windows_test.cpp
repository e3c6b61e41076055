// The output writer on Windows, in process: replacing files named outside the
// ANSI code page, and what a file the system will not let go of keeps.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/output_file.h"
#include "common/utf16.h"
#include "gtest/gtest.h"
#include "tests/support/scoped_temp_dir.h"

namespace vetrasc {
namespace {

const std::string kNewBytes(100, 'n');

OutputStatus Write(const std::string& path) {
  return WriteOutputFile(path.c_str(), reinterpret_cast<const uint8_t*>(kNewBytes.data()),
                         kNewBytes.size());
}

// Opens `path` as another program holding it would: shared for reading and
// writing but not for deletion, so it cannot be renamed over.
HANDLE Hold(const std::string& path) {
  return CreateFileW(ToUtf16(path.c_str()).get(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(OutputFileWindowsTest, ReplacesFilesNamedOutsideTheAnsiCodePage) {
  for (const std::string name : {"Müll.kvb", "天空.kvb"}) {
    SCOPED_TRACE(name);
    ScopedTempDir dir;
    EXPECT_EQ(Write(dir.Join(name)), OutputStatus::Written);
    EXPECT_EQ(dir.ReadFile(name), kNewBytes);
    dir.WriteFile(name, "old");
    EXPECT_EQ(Write(dir.Join(name)), OutputStatus::Written);
    EXPECT_EQ(dir.ReadFile(name), kNewBytes);
    EXPECT_EQ(dir.List(), std::vector<std::string>{name});
  }
}

// True when the system refuses to open `path` for writing.
bool RefusesWriting(const std::string& path) {
  const HANDLE file = CreateFileW(ToUtf16(path.c_str()).get(), GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return true;
  CloseHandle(file);
  return false;
}

TEST(OutputFileWindowsTest, ReadOnlyFileIsNotOpenedAndKeepsItsContent) {
  ScopedTempDir dir;
  dir.WriteFile("out.kvb", "old");
  const std::unique_ptr<wchar_t[]> path = ToUtf16(dir.Join("out.kvb").c_str());
  ASSERT_TRUE(SetFileAttributesW(path.get(), FILE_ATTRIBUTE_READONLY));
  // Wine keeps the attribute as the Unix mode 0444, which root writes through.
  if (!RefusesWriting(dir.Join("out.kvb"))) {
    SetFileAttributesW(path.get(), FILE_ATTRIBUTE_NORMAL);
    GTEST_SKIP() << "this system writes read-only files (Wine run as root)";
  }
  EXPECT_EQ(Write(dir.Join("out.kvb")), OutputStatus::OpenFailed);
  SetFileAttributesW(path.get(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(dir.ReadFile("out.kvb"), "old");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out.kvb"});
}

TEST(OutputFileWindowsTest, HeldFileKeepsItsContentAndLeavesNoTemporary) {
  ScopedTempDir dir;
  dir.WriteFile("out.kvb", "old");
  const HANDLE held = Hold(dir.Join("out.kvb"));
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Write(dir.Join("out.kvb")), OutputStatus::WriteFailed);
  CloseHandle(held);
  EXPECT_EQ(dir.ReadFile("out.kvb"), "old");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out.kvb"});
}

TEST(OutputFileWindowsTest, MissingFolderIsNotOpened) {
  ScopedTempDir dir;
  EXPECT_EQ(Write(dir.Join("nowhere/out.kvb")), OutputStatus::OpenFailed);
  EXPECT_EQ(dir.List(), std::vector<std::string>{});
}

TEST(OutputFileWindowsTest, DeviceIsWrittenInPlace) {
  EXPECT_EQ(Write("NUL"), OutputStatus::Written);
}

}  // namespace
}  // namespace vetrasc
