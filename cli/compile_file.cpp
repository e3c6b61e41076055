// Reading the script file, running the compiler and writing the compiled file.
#include "cli/compile_file.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "cli/console.h"
#include "common/open_file.h"
#include "common/output_file.h"
#include "compiler/compile.h"

namespace vetrasc::cli {
namespace {

// First block for a script whose size cannot be learned in advance; doubled
// whenever it fills.
constexpr size_t kFirstReadSize = 4096;

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

void PrintAllocationFailure(size_t size) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%zu", size);
  PrintLine({"Error: Unable to allocate ", digits, " bytes for storing the script"});
}

// A block for `size` characters of script and the NUL after them.
bool AllocateText(size_t size, std::unique_ptr<char[]>& text) {
  if (size < SIZE_MAX) text.reset(new (std::nothrow) char[size + 1]);
  if (size == SIZE_MAX || !text) {
    PrintAllocationFailure(size);
    return false;
  }
  return true;
}

// Opens the script for reading; a directory counts as a file that cannot be
// opened. Binary mode keeps every byte on every platform: text mode on Windows
// would end the script at a Ctrl-Z byte and drop the CR of each CR LF (the
// lexer takes a CR for whitespace and counts lines by LF anyway).
File OpenScript(const char* name) {
  File file(OpenFile(name, "rb"));
  struct stat status;
  if (file && (fstat(fileno(file.get()), &status) != 0 || S_ISDIR(status.st_mode))) file.reset();
  if (!file) {
    PrintLine({"Error: Unable to open ", name, " for reading. Please verify it exists"});
  }
  return file;
}

// The file's size, learned by seeking to its end and back; -1 when it cannot seek.
long SeekSize(FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(file);
  if (std::fseek(file, 0, SEEK_SET) != 0) return -1;
  return size;
}

// Reads up to `size` characters; the text ends after those actually delivered.
bool ReadKnownSize(FILE* file, size_t size, std::unique_ptr<char[]>& text, size_t& length) {
  if (!AllocateText(size, text)) return false;
  length = std::fread(text.get(), 1, size, file);
  text[length] = '\0';
  return true;
}

// Moves the text read so far into a block twice as large (or the first one).
bool GrowText(std::unique_ptr<char[]>& text, size_t length, size_t& capacity) {
  const size_t wanted = capacity == 0             ? kFirstReadSize
                        : capacity < SIZE_MAX / 2 ? capacity * 2
                                                  : SIZE_MAX;
  std::unique_ptr<char[]> grown;
  if (!AllocateText(wanted, grown)) return false;
  if (length > 0) std::memcpy(grown.get(), text.get(), length);
  text = std::move(grown);
  capacity = wanted;
  return true;
}

// Reads a file that cannot seek, such as a pipe, up to its end, growing the
// block each time a read fills it.
bool ReadToEnd(FILE* file, std::unique_ptr<char[]>& text, size_t& length) {
  size_t capacity = 0;
  length = 0;
  do {
    if (!GrowText(text, length, capacity)) return false;
    length += std::fread(text.get() + length, 1, capacity - length, file);
  } while (length == capacity);
  text[length] = '\0';
  return true;
}

// Reads the whole script into `text`, NUL-terminated, and its length (the
// characters delivered); false after a message.
bool ReadScript(const char* name, std::unique_ptr<char[]>& text, size_t& length) {
  File file = OpenScript(name);
  if (!file) return false;
  const long size = SeekSize(file.get());
  const bool read = size >= 0 ? ReadKnownSize(file.get(), static_cast<size_t>(size), text, length)
                              : ReadToEnd(file.get(), text, length);
  if (!read) return false;
  if (std::ferror(file.get())) {
    PrintLine({"Error: Unable to read ", name, ". Please verify it is a readable file"});
    return false;
  }
  return true;
}

// Writes the bytes to the output; false after a message.
bool WriteCompiled(const char* name, const uint8_t* bytes, size_t size) {
  switch (WriteOutputFile(name, bytes, size)) {
    case OutputStatus::Written:
      return true;
    case OutputStatus::OpenFailed:
      PrintLine(
          {"Error opening file ", name, " for output. Make sure it is valid and not read only"});
      return false;
    case OutputStatus::WriteFailed:
      break;
  }
  PrintLine(
      {"Error writing file ", name, ". The disk may be full or the file may not be writable"});
  return false;
}

// Prints each diagnostic as it is reported: a script far past the size limit
// has one for every code byte that does not fit, too many to keep.
class DiagnosticPrinter final : public DiagnosticSink {
 public:
  void Report(int64_t line, std::string_view message, size_t, size_t) override {
    PrintDiagnostic(line, message);
  }
};

}  // namespace

bool CompileFile(const char* inputName, const char* outputName) {
  std::unique_ptr<char[]> text;
  size_t length = 0;
  if (!ReadScript(inputName, text, length)) return false;
  DiagnosticPrinter printer;
  CompileResult result =
      Compile(std::string_view(text.get(), length), {.diagnostics = &printer, .sourceMap = false});
  text.reset();
  if (!result.succeeded) {
    PrintLine({"Errors were encountered when compiling. Compile unsuccessful."});
    return false;
  }
  // The output is opened only now, so a script that names itself as output is
  // already read whole, and a failed compilation leaves any old output alone.
  if (!WriteCompiled(outputName, result.bytes.data(), result.bytes.size())) return false;
  PrintLine({inputName, " successfully compiled."});
  return true;
}

void PrintDiagnostic(int64_t line, std::string_view message) {
  char digits[24];
  const std::to_chars_result number = std::to_chars(digits, digits + sizeof digits, line);
  PrintLine({"Line ", std::string_view(digits, number.ptr - digits), ": ", message});
}

}  // namespace vetrasc::cli
