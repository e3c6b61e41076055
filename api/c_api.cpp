// The C interface over Compile, the verifier and FormatListing. No exception
// leaves these functions: the only thing that can throw inside is an
// allocation, and a failed one becomes a NULL result or string. Verifying
// allocates nothing.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "format/compiled_file_verifier.h"
#include "format/compiled_file_view.h"
#include "format/file_fault.h"
#include "vetrasc/compiler.h"
#include "vetrasc/listing.h"
#include "vetrasc/vetrasc.h"

// Lets C callers hold a CompileResult by pointer: vetrasc_compile allocates it, the accessors read
// it and vetrasc_result_free ends it. The message and byte pointers handed out lead into that
// object, so they die with it. A null result or an index out of range yields a fallback value,
// which DiagnosticAt and StatementAt decide for the indexed accessors. The verify and listing
// calls work on the caller's raw bytes and need no result.
struct vetrasc_result {
  vetrasc::CompileResult compiled;
};

namespace {

const vetrasc::Diagnostic* DiagnosticAt(const vetrasc_result* result, size_t index) {
  // With no diagnostics even index 0 is refused, since 0 >= 0, so callers need only test for null.
  if (result == nullptr || index >= result->compiled.diagnostics.size()) return nullptr;
  return &result->compiled.diagnostics[index];
}

const vetrasc::StatementSpan* StatementAt(const vetrasc_result* result, size_t index) {
  if (result == nullptr || index >= result->compiled.statements.size()) return nullptr;
  return &result->compiled.statements[index];
}

// Copies as much of `text` as fits, always ending with a NUL.
void CopyMessage(std::string_view text, char* message, size_t messageSize) {
  // Must come first: with a size of 0, `messageSize - 1` below would wrap to the largest size_t
  // and the copy would overrun.
  if (message == nullptr || messageSize == 0) return;
  // One byte is kept for the NUL: a 20-byte text in an 8-byte buffer copies 7 bytes and ends at
  // message[7].
  const size_t length = std::min(text.size(), messageSize - 1);
  std::memcpy(message, text.data(), length);
  message[length] = '\0';
}

// Verifies the bytes through a view of them, which allocates nothing; NULL
// bytes of a nonzero size are "no bytes".
bool VerifyInPlace(const unsigned char* bytes, size_t size, vetrasc::FileFault& fault) {
  // Null with size 0 is let through, and the verifier judges it as an empty file.
  if (bytes == nullptr && size != 0) {
    fault.Set(0, "no bytes");
    return false;
  }
  // The view is dropped on return; only the fault carries anything back to the caller.
  vetrasc::CompiledFileView view;
  return vetrasc::VerifyCompiledFile({bytes, size}, view, &fault);
}

// `text` in a block from malloc, for vetrasc_string_free; NULL when out of memory.
char* NewString(const std::string& text) {
  // The extra byte holds the NUL that c_str() guarantees. The block has to come from malloc
  // because vetrasc_string_free hands it to std::free.
  auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

std::string Listing(const unsigned char* bytes, size_t size, const char* script,
                    size_t scriptLength) {
  // Without a script the length is ignored and the bytes are listed alone.
  if (script == nullptr) return vetrasc::FormatListing("", bytes, size);
  const std::string_view text(script, scriptLength);
  // The script is compiled afresh, and FormatListing uses its statements only if that compile
  // gives exactly these bytes. The temporary result lives until the call returns.
  return vetrasc::FormatListing("", bytes, size, text, vetrasc::Compile(text));
}

}  // namespace

extern "C" {

// A script that fails to compile still gives a result, holding its diagnostics; NULL means there
// is no result to ask. Null text is compiled as an empty script, whatever the length.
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

// Returns -1 when there is no such diagnostic.
long long vetrasc_result_diagnostic_line(const vetrasc_result* result, size_t index) {
  const vetrasc::Diagnostic* diagnostic = DiagnosticAt(result, index);
  return diagnostic != nullptr ? diagnostic->line : -1;
}

// The fallback 0 is also a possible offset, so callers should bound the index by the diagnostic
// count.
size_t vetrasc_result_diagnostic_offset(const vetrasc_result* result, size_t index) {
  const vetrasc::Diagnostic* diagnostic = DiagnosticAt(result, index);
  return diagnostic != nullptr ? diagnostic->offset : 0;
}

size_t vetrasc_result_diagnostic_length(const vetrasc_result* result, size_t index) {
  const vetrasc::Diagnostic* diagnostic = DiagnosticAt(result, index);
  return diagnostic != nullptr ? diagnostic->length : 0;
}

// The text belongs to the result and must not be freed by the caller.
const char* vetrasc_result_diagnostic_message(const vetrasc_result* result, size_t index) {
  const vetrasc::Diagnostic* diagnostic = DiagnosticAt(result, index);
  return diagnostic != nullptr ? diagnostic->message.c_str() : nullptr;
}

const unsigned char* vetrasc_result_bytes(const vetrasc_result* result, size_t* size) {
  // Bytes are exposed only after a successful compile; otherwise the size is set to 0 as well, so
  // a caller never reads a stale length.
  const bool has = result != nullptr && result->compiled.succeeded;
  if (size != nullptr) *size = has ? result->compiled.bytes.size() : 0;
  return has ? result->compiled.bytes.data() : nullptr;
}

size_t vetrasc_result_statement_count(const vetrasc_result* result) {
  return result != nullptr ? result->compiled.statements.size() : 0;
}

// As with diagnostics, 0 may be a real offset or a missing statement; the statement count tells
// them apart.
size_t vetrasc_result_statement_offset(const vetrasc_result* result, size_t index) {
  const vetrasc::StatementSpan* statement = StatementAt(result, index);
  return statement != nullptr ? statement->offset : 0;
}

size_t vetrasc_result_statement_length(const vetrasc_result* result, size_t index) {
  const vetrasc::StatementSpan* statement = StatementAt(result, index);
  return statement != nullptr ? statement->length : 0;
}

size_t vetrasc_result_statement_first_instruction(const vetrasc_result* result, size_t index) {
  const vetrasc::StatementSpan* statement = StatementAt(result, index);
  return statement != nullptr ? statement->firstInstruction : 0;
}

size_t vetrasc_result_statement_instruction_count(const vetrasc_result* result, size_t index) {
  const vetrasc::StatementSpan* statement = StatementAt(result, index);
  return statement != nullptr ? statement->instructionCount : 0;
}

void vetrasc_result_free(vetrasc_result* result) {
  delete result;
}

// On success the message is emptied, so a reused buffer keeps no earlier fault.
int vetrasc_verify(const unsigned char* bytes, size_t size, char* message, size_t message_size) {
  vetrasc::FileFault fault;
  const bool ok = VerifyInPlace(bytes, size, fault);
  if (ok) {
    CopyMessage("", message, message_size);
  } else if (message != nullptr) {
    fault.Describe(message, message_size);
  }
  return ok ? 1 : 0;
}

// Gives the reason and the offset separately, where vetrasc_verify writes one description. An
// offset of 0 can mean success or a fault at the first byte, so the return value decides.
int vetrasc_verify_detailed(const unsigned char* bytes, size_t size, char* reason,
                            size_t reason_size, size_t* offset) {
  vetrasc::FileFault fault;
  const bool ok = VerifyInPlace(bytes, size, fault);
  CopyMessage(ok ? std::string_view("") : fault.Reason(), reason, reason_size);
  if (offset != nullptr) *offset = ok ? 0 : fault.Offset();
  return ok ? 1 : 0;
}

char* vetrasc_listing(const unsigned char* bytes, size_t size, const char* script,
                      size_t script_length) {
  // The caller sees the same NULL here as when memory runs out.
  if (bytes == nullptr && size != 0) return nullptr;
  try {
    // Memory can run out in two ways: building the std::string throws, while NewString returns
    // null. Both end as NULL.
    return NewString(Listing(bytes, size, script, script_length));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void vetrasc_string_free(char* string) {
  std::free(string);
}

const char* vetrasc_version(void) {
  return vetrasc::Version();
}

}  // extern "C"
