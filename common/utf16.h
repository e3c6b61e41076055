// UTF-8 and UTF-16 text, for Windows' wide-character interfaces: the programs
// hold all text as UTF-8 and convert only where they meet the system.
#ifndef VETRASC_COMMON_UTF16_H_
#define VETRASC_COMMON_UTF16_H_

#ifdef _WIN32

#include <memory>

namespace vetrasc {

/// `text`, NUL-terminated UTF-8, as NUL-terminated UTF-16; null when it is not
/// valid UTF-8 or there is no memory for it.
std::unique_ptr<wchar_t[]> ToUtf16(const char* text);

/// `text`, NUL-terminated UTF-16, as NUL-terminated UTF-8; null when there is
/// no memory for it. An unpaired surrogate, which no UTF-8 text can hold,
/// becomes U+FFFD.
std::unique_ptr<char[]> ToUtf8(const wchar_t* text);

}  // namespace vetrasc

#endif  // _WIN32

#endif  // VETRASC_COMMON_UTF16_H_
