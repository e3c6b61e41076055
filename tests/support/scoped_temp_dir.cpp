#include "tests/support/scoped_temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "gtest/gtest.h"
#include "tests/support/file_contents.h"

namespace vetrasc {
namespace {

namespace fs = std::filesystem;

// Paths are held as UTF-8; on Windows a plain std::string would go through
// the ANSI code page instead, which cannot spell every name the tests use.
fs::path FsPath(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

#ifdef _WIN32
// Windows has no mkdtemp: a fresh name under the user's temporary folder,
// created by whichever attempt finds it free.
std::string MakeTempDir() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path path = fs::temp_directory_path() / ("vetrasc_test_" + std::to_string(random()));
    std::error_code error;
    if (fs::create_directory(path, error)) return Utf8(path);
  }
  ADD_FAILURE() << "cannot create a temporary folder";
  return "";
}
#else
std::string MakeTempDir() {
  const char* root = std::getenv("TMPDIR");
  std::string pattern =
      std::string(root != nullptr && *root != '\0' ? root : "/tmp") + "/vetrasc_test_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  // Programs run as an unprivileged user must be able to read what is here.
  fs::permissions(pattern, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  return pattern;
}
#endif

}  // namespace

ScopedTempDir::ScopedTempDir() : path(MakeTempDir()) {}

ScopedTempDir::~ScopedTempDir() {
  std::error_code ignored;
  fs::remove_all(FsPath(path), ignored);
}

void ScopedTempDir::WriteFile(const std::string& name, const std::string& contents) const {
  std::ofstream file(FsPath(Join(name)), std::ios::binary | std::ios::trunc);
  file << contents;
  if (!file.good()) ADD_FAILURE() << "cannot write " << Join(name);
}

std::optional<std::string> ScopedTempDir::ReadFile(const std::string& name) const {
  return FileContents(FsPath(Join(name)));
}

std::vector<std::string> ScopedTempDir::List() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(FsPath(path))) {
    names.push_back(Utf8(entry.path().lexically_relative(FsPath(path))));
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace vetrasc
