// Reading a whole file, or standard input, into memory.
#include "common/file_text.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#include "common/binary_stdio.h"
#include "common/open_file.h"

namespace vetrasc {
namespace {

constexpr size_t kChunkSize = size_t{64} * 1024;

struct FileCloser {
  void operator()(FILE* file) const {
    if (file != stdin) std::fclose(file);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

File Open(const std::string& path) {
  if (path != "-") return File(OpenFile(path.c_str(), "rb"));
  SetBinaryMode(stdin);
  return File(stdin);
}

// Windows refuses to open a directory at all (EACCES), where other systems
// open it and then cannot read it; either way the error says what it is.
bool IsDirectoryName(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(std::u8string(path.begin(), path.end()), error);
}

bool Fail(std::string& error, const std::string& why) {
  error = why;
  return false;
}

// Room for a regular file's bytes, read in one go; other files grow by chunks.
void ReserveFor(FILE* file, std::string& contents, size_t limit) {
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0) return;
  const auto size = static_cast<unsigned long long>(status.st_size);
  contents.reserve(size < limit ? static_cast<size_t>(size) + 1 : limit);
}

bool IsDirectory(FILE* file) {
  struct stat status;
  return fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode);
}

// Reads to the end, or until more than `limit` bytes have come.
bool ReadAll(FILE* file, std::string& contents, std::string& error, size_t limit) {
  const size_t wanted = limit == kNoSizeLimit ? limit : limit + 1;
  while (contents.size() < wanted) {
    const size_t start = contents.size();
    const size_t chunk = wanted - start < kChunkSize ? wanted - start : kChunkSize;
    contents.resize(start + chunk);
    const size_t got = std::fread(contents.data() + start, 1, chunk, file);
    contents.resize(start + got);
    if (got < chunk) {
      if (std::ferror(file)) return Fail(error, std::strerror(errno));
      return true;
    }
  }
  return Fail(error, "larger than " + std::to_string(limit) + " bytes");
}

}  // namespace

bool ReadFileText(const std::string& path, std::string& contents, std::string& error,
                  size_t limit) {
  contents.clear();
  errno = 0;
  const File file = Open(path);
  if (!file && errno == EACCES && IsDirectoryName(path)) errno = EISDIR;
  if (!file) return Fail(error, std::strerror(errno != 0 ? errno : ENOENT));
  // Some systems open a directory for reading and then read nothing from it.
  if (IsDirectory(file.get())) return Fail(error, std::strerror(EISDIR));
  try {
    ReserveFor(file.get(), contents, limit);
    return ReadAll(file.get(), contents, error, limit);
  } catch (const std::bad_alloc&) {
    contents.clear();
    contents.shrink_to_fit();
    return Fail(error, "not enough memory to read it");
  }
}

}  // namespace vetrasc
