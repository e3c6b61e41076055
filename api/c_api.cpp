// The C interface over Compile and VerifyCompiledFile. No exception leaves
// these functions: the only thing that can throw inside is an allocation of
// the compiler's, and a failed one becomes a NULL result. Verifying
// allocates nothing.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "format/compiled_file_verifier.h"
#include "vetrasc/compiler.h"
#include "vetrasc/vetrasc.h"

struct vetrasc_result {
  vetrasc::CompileResult compiled;
};

namespace {

const vetrasc::Diagnostic* DiagnosticAt(const vetrasc_result* result, size_t index) {
  if (result == nullptr || index >= result->compiled.diagnostics.size()) return nullptr;
  return &result->compiled.diagnostics[index];
}

// Copies as much of `text` as fits, always ending with a NUL.
void CopyMessage(std::string_view text, char* message, size_t messageSize) {
  if (message == nullptr || messageSize == 0) return;
  const size_t length = std::min(text.size(), messageSize - 1);
  std::memcpy(message, text.data(), length);
  message[length] = '\0';
}

}  // namespace

extern "C" {

vetrasc_result* vetrasc_compile(const char* text, size_t length) {
  auto* result = new (std::nothrow) vetrasc_result;
  if (result == nullptr) return nullptr;
  result->compiled =
      vetrasc::Compile(text != nullptr ? std::string_view(text, length) : std::string_view());
  return result;
}

int vetrasc_result_succeeded(const vetrasc_result* result) {
  return result != nullptr && result->compiled.succeeded ? 1 : 0;
}

size_t vetrasc_result_diagnostic_count(const vetrasc_result* result) {
  return result != nullptr ? result->compiled.diagnostics.size() : 0;
}

long long vetrasc_result_diagnostic_line(const vetrasc_result* result, size_t index) {
  const vetrasc::Diagnostic* diagnostic = DiagnosticAt(result, index);
  return diagnostic != nullptr ? diagnostic->line : -1;
}

size_t vetrasc_result_diagnostic_offset(const vetrasc_result* result, size_t index) {
  const vetrasc::Diagnostic* diagnostic = DiagnosticAt(result, index);
  return diagnostic != nullptr ? diagnostic->offset : 0;
}

size_t vetrasc_result_diagnostic_length(const vetrasc_result* result, size_t index) {
  const vetrasc::Diagnostic* diagnostic = DiagnosticAt(result, index);
  return diagnostic != nullptr ? diagnostic->length : 0;
}

const char* vetrasc_result_diagnostic_message(const vetrasc_result* result, size_t index) {
  const vetrasc::Diagnostic* diagnostic = DiagnosticAt(result, index);
  return diagnostic != nullptr ? diagnostic->message.c_str() : nullptr;
}

const unsigned char* vetrasc_result_bytes(const vetrasc_result* result, size_t* size) {
  const bool has = result != nullptr && result->compiled.succeeded;
  if (size != nullptr) *size = has ? result->compiled.bytes.size() : 0;
  return has ? result->compiled.bytes.data() : nullptr;
}

void vetrasc_result_free(vetrasc_result* result) {
  delete result;
}

int vetrasc_verify(const unsigned char* bytes, size_t size, char* message, size_t message_size) {
  if (bytes == nullptr && size != 0) {
    CopyMessage("no bytes", message, message_size);
    return 0;
  }
  vetrasc::CompiledFileView view;
  vetrasc::FileFault fault;
  if (vetrasc::VerifyCompiledFile({bytes, size}, view, &fault)) {
    CopyMessage("", message, message_size);
    return 1;
  }
  if (message != nullptr) fault.Describe(message, message_size);
  return 0;
}

const char* vetrasc_version(void) {
  return vetrasc::Version();
}

}  // extern "C"
