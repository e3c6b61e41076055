// Lines on standard output.
#include "cli/console.h"

#include <cstdio>

namespace vetrasc::cli {

void PrintLine(std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) std::fwrite(piece.data(), 1, piece.size(), stdout);
  // Standard output stays in text mode, so on Windows this line feed goes out
  // as CR LF, the console's line end there.
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace vetrasc::cli
