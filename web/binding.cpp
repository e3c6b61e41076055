// What the playground's JavaScript calls: one compilation, returned as one
// JSON text with the diagnostics, the bytes, the listing and the fields of the
// compiled file, each with its offset and size, for the labelled hex view.
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/shown_diagnostics.h"
#include "analysis/source_position.h"
#include "format/compiled_file_reader.h"
#include "format/compiled_format.h"
#include "format/lister.h"
#include "vetrasc/compiler.h"
#include "vetrasc/listing.h"
#include "vocabulary/number_text.h"

namespace vetrasc {
namespace {

using std::to_string;

std::string Quoted(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// {"line": L, "character": C}, the column in UTF-16 units as JavaScript
// strings count them.
std::string PositionJson(const SourcePosition& position) {
  return "{\"line\":" + to_string(position.line) + ",\"character\":" + to_string(position.utf16) +
         "}";
}

std::string RangeJson(SourcePositions& positions, TextSpan span) {
  const SourceRange range = positions.Span(span.offset, span.length);
  return "{\"start\":" + PositionJson(range.start) + ",\"end\":" + PositionJson(range.end) + "}";
}

// The compiler's messages as the tools show them, in the compiler's order,
// each with the hints that explain it.
std::vector<std::vector<const ShownMessage*>> ShownInOrder(const DiagnosticGroups& groups) {
  std::vector<std::vector<const ShownMessage*>> shown;
  const auto add = [&shown](const ShownMessage& message) {
    if (message.fromCompiler || shown.empty()) shown.emplace_back();
    shown.back().push_back(&message);
  };
  for (const DiagnosticGroup& group : groups.Groups()) {
    add(group.error);
    for (const ShownMessage& note : group.notes) add(note);
  }
  return shown;
}

std::string HintsJson(SourcePositions& positions, const std::vector<const ShownMessage*>& shown) {
  std::string out = "[";
  for (size_t i = 1; i < shown.size(); ++i) {
    if (out.size() > 1) out += ",";
    out += "{\"message\":" + Quoted(shown[i]->message) +
           ",\"range\":" + RangeJson(positions, shown[i]->shown) + "}";
  }
  return out + "]";
}

// Each with the compiler's line, its message and its bytes, and where it is
// in the text as the language server and vetrasc-check place it; and as
// they show it: its role (the first of a faulty statement's messages is its
// error, the others its notes), where it is shown, and the hints after it.
std::string DiagnosticsJson(std::string_view text, const std::vector<Diagnostic>& diagnostics) {
  SourcePositions positions(text);
  DiagnosticGroups groups;
  if (!diagnostics.empty()) ShowDiagnostics(text, groups);
  const std::vector<std::vector<const ShownMessage*>> shown = ShownInOrder(groups);
  std::string out = "[";
  for (size_t i = 0; i < diagnostics.size(); ++i) {
    const Diagnostic& diagnostic = diagnostics[i];
    if (out.size() > 1) out += ",";
    out += "{\"line\":" + to_string(diagnostic.line) +
           ",\"message\":" + Quoted(diagnostic.message) +
           ",\"offset\":" + to_string(diagnostic.offset) +
           ",\"length\":" + to_string(diagnostic.length) +
           ",\"range\":" + RangeJson(positions, {diagnostic.offset, diagnostic.length});
    if (i < shown.size()) {
      const ShownMessage& message = *shown[i].front();
      out += std::string(",\"role\":") +
             (message.role == DiagnosticRole::Error ? "\"error\"" : "\"note\"") +
             ",\"shownRange\":" + RangeJson(positions, message.shown) +
             ",\"hints\":" + HintsJson(positions, shown[i]);
    }
    out += "}";
  }
  return out + "]";
}

std::string BytesJson(const std::vector<uint8_t>& bytes) {
  std::string out = "[";
  for (const uint8_t byte : bytes) {
    if (out.size() > 1) out += ",";
    out += to_string(byte);
  }
  return out + "]";
}

// The fields of a compiled file in file order, as {offset, size, name, value}.
class FieldList {
 public:
  void Add(size_t offset, size_t size, const std::string& name, const std::string& value) {
    if (json_.size() > 1) json_ += ",";
    json_ += "{\"offset\":" + to_string(offset) + ",\"size\":" + to_string(size) +
             ",\"name\":" + Quoted(name) + ",\"value\":" + Quoted(value) + "}";
  }
  std::string Json() const { return json_ + "]"; }

 private:
  std::string json_ = "[";
};

std::string FlagNames(uint32_t flags) {
  std::string names;
  if ((flags & kUsesTime) != 0) names = "UsesTime";
  if ((flags & kUsesParams) != 0) names += names.empty() ? "UsesParams" : ", UsesParams";
  return names.empty() ? "none" : names;
}

void AddHeader(const CompiledFile& file, FieldList& fields) {
  fields.Add(0, 2, "version", to_string(file.version.value_or(0)));
  fields.Add(kParamBlockSizeOffset, 4, "parameter block size",
             to_string(file.paramBlockSize.value_or(0)));
  fields.Add(kParamCountOffset, 1, "parameter count", to_string(file.paramCount.value_or(0)));
  for (size_t i = 0; i < file.params.size(); ++i) {
    const CompiledParam& param = file.params[i];
    fields.Add(param.offset, param.name.size() + 1, "parameter " + to_string(i), param.name);
  }
  const size_t at = file.inputSourceOffset;
  fields.Add(at, 4, "input source", std::string(InputSourceName(*file.inputSource).value_or("?")));
  fields.Add(at + 4, 4, "output form", std::string(OutputFormName(*file.outputForm).value_or("?")));
  fields.Add(at + 8, 4, "flags", FlagNames(*file.flags));
  fields.Add(at + 12, 4, "constant count", to_string(*file.constantCount));
}

void AddBody(const CompiledFile& file, FieldList& fields) {
  for (size_t i = 0; i < file.constantBits.size(); ++i) {
    fields.Add(file.constantsOffset + 4 * i, 4, "constant c" + to_string(i),
               FormatFloat(file.Constant(i)));
  }
  fields.Add(file.codeOffset - 4, 4, "code size", to_string(*file.codeSize));
  for (size_t i = 0; i < file.code.size(); ++i) {
    fields.Add(file.InstructionOffset(i), kInstructionSize, "instruction " + to_string(i),
               InstructionText(file, file.code[i]));
  }
}

// The fields of a file the compiler wrote, which always reads whole.
std::string FieldsJson(const std::vector<uint8_t>& bytes) {
  CompiledFile file;
  if (bytes.empty() || !ReadCompiledFile(bytes, file, nullptr)) return "[]";
  FieldList fields;
  AddHeader(file, fields);
  AddBody(file, fields);
  return fields.Json();
}

std::string ResultJson(std::string_view text, std::string_view name) {
  const CompileResult result = Compile(text);
  const std::string listing =
      result.succeeded ? FormatListing(name, result.bytes, text, result) : "";
  return std::string("{\"succeeded\":") + (result.succeeded ? "true" : "false") +
         ",\"diagnostics\":" + DiagnosticsJson(text, result.diagnostics) +
         ",\"bytes\":" + BytesJson(result.bytes) + ",\"listing\":" + Quoted(listing) +
         ",\"fields\":" + FieldsJson(result.bytes) + "}";
}

}  // namespace
}  // namespace vetrasc

extern "C" {

/// Compiles `length` bytes of `text` (it ends at its first NUL) and returns
/// the result as NUL-terminated JSON, the listing headed by `name`. The caller
/// frees it with free().
char* vetrasc_web_compile(const char* text, size_t length, const char* name) {
  const std::string json = vetrasc::ResultJson({text, length}, name);
  char* copy = static_cast<char*>(std::malloc(json.size() + 1));
  if (copy != nullptr) std::memcpy(copy, json.c_str(), json.size() + 1);
  return copy;
}

}  // extern "C"
