// A compiled file as a JSON document, for scripts and editors.
#ifndef VETRASC_DUMP_JSON_DOCUMENT_H_
#define VETRASC_DUMP_JSON_DOCUMENT_H_

#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "format/compiled_file_reader.h"
#include "format/lister.h"

namespace vetrasc::dump {

/// The document of the file `name`: "file", "size", "valid", "reason" (empty
/// when valid) and "reasonOffset" (null when valid), then each field that was
/// read; with `statements` (not null), the script's statements too.
nlohmann::ordered_json FileDocument(std::string_view name, const CompiledFile& file,
                                    const std::optional<FileProblem>& problem,
                                    const std::vector<ListedStatement>* statements);

}  // namespace vetrasc::dump

#endif  // VETRASC_DUMP_JSON_DOCUMENT_H_
