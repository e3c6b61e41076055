// UTF-8 and UTF-16 text through the system's own converters.
#include "common/utf16.h"

#ifdef _WIN32

#include <windows.h>

#include <new>

namespace vetrasc {

std::unique_ptr<wchar_t[]> ToUtf16(const char* text) {
  // The lengths count the terminating NUL, so the result holds one too.
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
  if (length <= 0) return nullptr;
  std::unique_ptr<wchar_t[]> wide(new (std::nothrow) wchar_t[length]);
  if (wide && MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide.get(), length) !=
                  length) {
    wide.reset();
  }
  return wide;
}

std::unique_ptr<char[]> ToUtf8(const wchar_t* text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return nullptr;
  std::unique_ptr<char[]> narrow(new (std::nothrow) char[length]);
  if (narrow &&
      WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.get(), length, nullptr, nullptr) != length) {
    narrow.reset();
  }
  return narrow;
}

}  // namespace vetrasc

#endif  // _WIN32
