// Binary-mode standard streams.
#include "common/binary_stdio.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace vetrasc {

// Changes the mode of the descriptor under the stream on Windows; elsewhere the parameter goes
// unused.
void SetBinaryMode([[maybe_unused]] FILE* stream) {
#ifdef _WIN32
  _setmode(_fileno(stream), _O_BINARY);
#endif
}

}  // namespace vetrasc
