// Lines on standard output.
#include "cli/console.h"

#include <cstdio>

namespace vetrasc {

void PrintLine(std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) std::fwrite(piece.data(), 1, piece.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace vetrasc
