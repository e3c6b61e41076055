// Converting wmain's arguments to UTF-8.
#include "common/utf8_arguments.h"

#ifdef _WIN32

#include <new>

#include "common/utf16.h"

namespace vetrasc {

Utf8Arguments::Utf8Arguments(int argc, wchar_t** argv) {
  if (Convert(argc, argv)) return;
  pointers.reset();
  words.reset();
}

// Fills the words; false when some allocation failed.

bool Utf8Arguments::Convert(int argc, wchar_t** argv) {
  const size_t size = argc > 0 ? static_cast<size_t>(argc) : 0;
  words.reset(new (std::nothrow) std::unique_ptr<char[]>[size]);
  pointers.reset(new (std::nothrow) char*[size + 1]);
  if (!words || !pointers) return false;
  for (size_t i = 0; i < size; ++i) {
    words[i] = ToUtf8(argv[i]);
    if (!words[i]) return false;
    pointers[i] = words[i].get();
  }
  pointers[size] = nullptr;
  count = static_cast<int>(size);
  return true;
}

}  // namespace vetrasc

#endif  // _WIN32
