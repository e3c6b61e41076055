// The listing of a compiled file (include/vetrasc/listing.h) and the parts of
// it that the dump tool's JSON output and the tests use too.
#ifndef VETRASC_FORMAT_LISTER_H_
#define VETRASC_FORMAT_LISTER_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/compiled_file_reader.h"
#include "vetrasc/compiler.h"

namespace vetrasc {

/// A statement of the body: the zero-based line it starts on (as in the
/// compiler's "Line N:" diagnostics), its text through its ";", and its
/// instructions.
struct ListedStatement {
  int64_t line = 0;
  std::string_view text;
  uint32_t firstInstruction = 0;
  uint32_t instructionCount = 0;
};

/// The statements of `spans`, a source map of `script`, with their lines.
std::vector<ListedStatement> ListStatements(std::string_view script,
                                            std::span<const StatementSpan> spans);

/// FormatListing with each of `statements` above the instructions it
/// produced; instructions that no statement claims stand where they are.
std::string FormatListingWith(std::string_view name, std::span<const uint8_t> bytes,
                              std::span<const ListedStatement> statements);

/// The keyword of input source `value`, or none for a value out of range.
std::optional<std::string_view> InputSourceName(uint32_t value);
/// The keyword of output form `value`, or none for a value out of range.
std::optional<std::string_view> OutputFormName(uint32_t value);
/// The short name of `opcode` ("add", "move"), or none for an unknown one.
std::optional<std::string_view> Mnemonic(uint8_t opcode);
/// Register `reg` as scripts name it: t0-t15, Mat00-Mat33, a declared
/// parameter's name, Time, Elapsed, c0-c31 for a pooled constant,
/// LevelOffsetX-Z; anything else r and its number.
std::string RegisterName(const CompiledFile& file, uint8_t reg);
/// One instruction without its offset: "mul   t1, Time, ScrollU".
std::string InstructionText(const CompiledFile& file, const CompiledInstruction& instruction);
/// `text` with every byte outside printable ASCII written as \xHH, so that a
/// hostile file cannot send control sequences to a terminal.
std::string Printable(std::string_view text);

}  // namespace vetrasc

#endif  // VETRASC_FORMAT_LISTER_H_
