// Opening a file named by UTF-8 text, on every platform.
#ifndef VETRASC_COMMON_OPEN_FILE_H_
#define VETRASC_COMMON_OPEN_FILE_H_

#include <cstdio>

namespace vetrasc {

/// std::fopen for a name held as UTF-8. On Windows the name reaches the file
/// system as UTF-16, so names outside the ANSI code page (Müll.txt, 天空.txt)
/// open as they do elsewhere; a name that is not valid UTF-8 opens nothing.
FILE* OpenFile(const char* name, const char* mode);

}  // namespace vetrasc

#endif  // VETRASC_COMMON_OPEN_FILE_H_
