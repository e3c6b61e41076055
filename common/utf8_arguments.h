// A Windows program's arguments as UTF-8, the form every program here reads.
#ifndef VETRASC_COMMON_UTF8_ARGUMENTS_H_
#define VETRASC_COMMON_UTF8_ARGUMENTS_H_

#ifdef _WIN32

#include <memory>

namespace vetrasc {

/// The UTF-16 arguments of `wmain`, converted to UTF-8 once at entry. With no
/// memory for them the command line is empty: no words at all, not some.
class Utf8Arguments {
 public:
  Utf8Arguments(int argc, wchar_t** argv);

  /// Number of words, the program's name included, as `argc`.
  int Count() const { return count; }
  /// The words followed by a null pointer, as `argv`; writable, since
  /// getopt_long reorders them.
  char** Words() { return pointers ? pointers.get() : noWords; }

 private:
  bool Convert(int argc, wchar_t** argv);

  int count = 0;
  std::unique_ptr<std::unique_ptr<char[]>[]> words;
  std::unique_ptr<char*[]> pointers;
  char* noWords[1] = {nullptr};  // the words of an empty command line
};

}  // namespace vetrasc

#endif  // _WIN32

#endif  // VETRASC_COMMON_UTF8_ARGUMENTS_H_
