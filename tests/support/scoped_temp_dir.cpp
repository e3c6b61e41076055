#include "tests/support/scoped_temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gtest/gtest.h"

namespace vetrasc {
namespace {

std::string TempRoot() {
  const char* root = std::getenv("TMPDIR");
  return root != nullptr && *root != '\0' ? root : "/tmp";
}

}  // namespace

ScopedTempDir::ScopedTempDir() {
  std::string pattern = TempRoot() + "/vetrasc_test_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  path = pattern;
  // Programs run as an unprivileged user must be able to read what is here.
  namespace fs = std::filesystem;
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
}

ScopedTempDir::~ScopedTempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

void ScopedTempDir::WriteFile(const std::string& name, const std::string& contents) const {
  std::ofstream file(Join(name), std::ios::binary | std::ios::trunc);
  file << contents;
  if (!file.good()) ADD_FAILURE() << "cannot write " << Join(name);
}

std::optional<std::string> ScopedTempDir::ReadFile(const std::string& name) const {
  std::ifstream file(Join(name), std::ios::binary);
  if (!file.is_open()) return std::nullopt;
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

std::vector<std::string> ScopedTempDir::List() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
    names.push_back(entry.path().lexically_relative(path).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace vetrasc
