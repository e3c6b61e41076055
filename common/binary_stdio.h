// Standard streams that carry bytes, not text.
#ifndef VETRASC_COMMON_BINARY_STDIO_H_
#define VETRASC_COMMON_BINARY_STDIO_H_

#include <cstdio>

namespace vetrasc {

/// Puts `stream` (stdin or stdout) in binary mode, so that on Windows a
/// Ctrl-Z byte does not end input and a line feed is not written as CR LF. A
/// program calls it before its first read or write of the stream, for streams
/// that carry data (compiled files, JSON, a protocol); elsewhere it does nothing.
void SetBinaryMode(FILE* stream);

}  // namespace vetrasc

#endif  // VETRASC_COMMON_BINARY_STDIO_H_
