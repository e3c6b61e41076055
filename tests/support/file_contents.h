// Reading a whole file for a test: a fixture, an example, a golden file.
#ifndef VETRASC_TESTS_SUPPORT_FILE_CONTENTS_H_
#define VETRASC_TESTS_SUPPORT_FILE_CONTENTS_H_

#include <filesystem>
#include <optional>
#include <string>

namespace vetrasc {

/// The bytes of the file at `path`, or none when it cannot be opened.
std::optional<std::string> FileContents(const std::filesystem::path& path);

}  // namespace vetrasc

#endif  // VETRASC_TESTS_SUPPORT_FILE_CONTENTS_H_
