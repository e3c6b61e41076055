// Opening files by UTF-8 names.
#include "common/open_file.h"

#ifdef _WIN32
#include <cerrno>
#include <memory>

#include "common/utf16.h"
#endif

namespace vetrasc {

// Converts both name and mode to UTF-16 for _wfopen on Windows; elsewhere fopen takes them
// unchanged.
FILE* OpenFile(const char* name, const char* mode) {
#ifdef _WIN32
  const std::unique_ptr<wchar_t[]> wideName = ToUtf16(name);
  const std::unique_ptr<wchar_t[]> wideMode = ToUtf16(mode);
  if (!wideName || !wideMode) {
    // No open call runs on this path, so errno is set here for ReadFileText's message.
    errno = EINVAL;
    return nullptr;
  }
  return _wfopen(wideName.get(), wideMode.get());
#else
  return std::fopen(name, mode);
#endif
}

}  // namespace vetrasc
