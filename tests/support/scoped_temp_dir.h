// A scratch directory for tests that work with real files.
#ifndef VETRASC_TESTS_SUPPORT_SCOPED_TEMP_DIR_H_
#define VETRASC_TESTS_SUPPORT_SCOPED_TEMP_DIR_H_

#include <optional>
#include <string>
#include <vector>

namespace vetrasc {

/// A fresh directory, removed with everything in it when the object goes.
class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  /// The directory's absolute path, as UTF-8 (with "/" between its parts on
  /// every system).
  const std::string& Path() const { return path; }
  /// The absolute path of `name` inside the directory.
  std::string Join(const std::string& name) const { return path + "/" + name; }
  /// Creates or replaces the file `name` with `contents`.
  void WriteFile(const std::string& name, const std::string& contents) const;
  /// The contents of the file `name`, or none when it cannot be read.
  std::optional<std::string> ReadFile(const std::string& name) const;
  /// The relative paths of everything in the directory, subdirectories
  /// included, sorted.
  std::vector<std::string> List() const;

 private:
  std::string path;
};

}  // namespace vetrasc

#endif  // VETRASC_TESTS_SUPPORT_SCOPED_TEMP_DIR_H_
