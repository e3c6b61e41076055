// A compiled file as a JSON document.
#include "dump/json_document.h"

#include <bit>
#include <cmath>
#include <string>

#include "format/compiled_format.h"
#include "vocabulary/number_text.h"

namespace vetrasc::dump {
namespace {

using Json = nlohmann::ordered_json;

// A number with its keyword, or a null name for a value out of range.
Json Keyword(uint32_t value, std::optional<std::string_view> name) {
  // Both arms are turned into Json so the conditional has one type. The number stays when the name
  // is missing: an unknown value 9 gives "value" 9 and "name" null.
  return {{"value", value}, {"name", name ? Json(std::string(*name)) : Json(nullptr)}};
}

Json Params(const CompiledFile& file) {
  // A default-constructed Json is null, so starting from an array is what makes a file without
  // parameters show [] rather than null.
  Json params = Json::array();
  // Goes by the names that were read, which can be fewer than paramCount when reading stopped
  // inside the list. The register follows from the position: the third name, i = 2, has
  // kFirstParamRegister + 2.
  for (size_t i = 0; i < file.params.size(); ++i) {
    params.push_back({{"name", Printable(file.params[i].name)},
                      {"register", kFirstParamRegister + i},
                      {"offset", file.params[i].offset}});
  }
  return params;
}

Json Flags(uint32_t flags) {
  // The raw number stays beside the two decoded bits, so that other bits set in an invalid file
  // still show.
  return {
      {"value", flags}, {"time", (flags & kUsesTime) != 0}, {"params", (flags & kUsesParams) != 0}};
}

// JSON has no infinities or NaNs: their value is null and the text says which.
Json Constants(const CompiledFile& file) {
  Json constants = Json::array();
  for (size_t i = 0; i < file.constantBits.size(); ++i) {
    const float value = file.Constant(i);
    constants.push_back({{"register", kFirstConstantRegister + i},
                         {"value", std::isfinite(value) ? Json(value) : Json(nullptr)},
                         {"text", FormatFloat(value)},
                         {"bits", file.constantBits[i]}});
  }
  return constants;
}

Json Instructions(const CompiledFile& file) {
  Json code = Json::array();
  for (size_t i = 0; i < file.code.size(); ++i) {
    const CompiledInstruction& at = file.code[i];
    // An opcode without a mnemonic is listed with null instead of being skipped, which keeps list
    // positions equal to instruction indexes.
    const std::optional<std::string_view> mnemonic = Mnemonic(at.opcode);
    code.push_back({{"offset", file.InstructionOffset(i)},
                    {"opcode", at.opcode},
                    {"mnemonic", mnemonic ? Json(std::string(*mnemonic)) : Json(nullptr)},
                    {"a", at.a},
                    {"b", at.b},
                    {"dest", at.dest},
                    {"text", InstructionText(file, at)}});
  }
  return code;
}

Json Statements(std::span<const ListedStatement> statements) {
  Json list = Json::array();
  for (const ListedStatement& statement : statements) {
    list.push_back({{"line", statement.line},
                    {"text", std::string(statement.text)},
                    {"firstInstruction", statement.firstInstruction},
                    {"instructionCount", statement.instructionCount}});
  }
  return list;
}

}  // namespace

Json FileDocument(std::string_view name, const CompiledFile& file,
                  const std::optional<FileProblem>& problem,
                  const std::vector<ListedStatement>* statements) {
  // ordered_json keeps keys in the order of insertion, so the order of these rows and of the
  // assignments below is the order of the output.
  Json document = {{"file", std::string(name)},
                   {"size", file.size},
                   {"valid", !problem},
                   {"reason", problem ? problem->reason : ""},
                   {"reasonOffset", problem ? Json(problem->offset) : Json(nullptr)}};
  // From here on, a field that reading did not reach is left out, not set to null: a file cut off
  // right after its parameters has "parameters" but no "input". The tests also guard the
  // dereferences.
  if (file.version) document["version"] = *file.version;
  if (file.paramBlockSize) document["paramBlockSize"] = *file.paramBlockSize;
  if (file.paramCount) document["parameters"] = Params(file);
  if (file.inputSource)
    document["input"] = Keyword(*file.inputSource, InputSourceName(*file.inputSource));
  if (file.outputForm)
    document["output"] = Keyword(*file.outputForm, OutputFormName(*file.outputForm));
  if (file.flags) document["flags"] = Flags(*file.flags);
  if (file.constantCount) document["constants"] = Constants(file);
  if (file.codeSize) {
    document["codeSize"] = *file.codeSize;
    document["instructions"] = Instructions(file);
  }
  // A null pointer leaves the key out; an empty list still gives [].
  if (statements != nullptr) document["statements"] = Statements(*statements);
  return document;
}

}  // namespace vetrasc::dump
