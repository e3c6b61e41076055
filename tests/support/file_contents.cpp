/*
 * Reads a whole file unchanged, in binary mode, and returns nullopt when it cannot be opened.
 */
#include "tests/support/file_contents.h"

#include <fstream>
#include <sstream>

namespace vetrasc {

std::optional<std::string> FileContents(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) return std::nullopt;
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

}  // namespace vetrasc
