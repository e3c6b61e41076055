// The text listing of a compiled file.
#include "format/lister.h"

#include <algorithm>
#include <cstdio>

#include "format/compiled_file_verifier.h"
#include "format/compiled_format.h"
#include "vocabulary/number_text.h"
#include "vocabulary/token_text.h"

namespace vetrasc {
namespace {

using std::to_string;

// Header fields are labels in one column and values in the next.
constexpr size_t kLabelWidth = 12;
constexpr char kFieldIndent[] = "  ";
constexpr char kInstructionIndent[] = "    ";
constexpr size_t kMnemonicWidth = 6;

// The keyword at place `value` of `keywords`, or none past their end.
std::optional<std::string_view> KeywordAt(TokenKindRange keywords, uint32_t value) {
  // The file's value is unchecked at this point, so it is compared with the count before it is
  // used as a place.
  if (value >= keywords.Count()) return std::nullopt;
  return TokenText(keywords.At(value));
}

// `prefix` and the number: "t3", "c0", "r75". Built by appending, which
// g++ 12 does not mistake for an overlapping copy as it does `"t" + text`.
std::string Numbered(std::string_view prefix, size_t number) {
  std::string text(prefix);
  text += to_string(number);
  return text;
}

// Pads to `width` but adds at least one space, so a text as wide as its column or wider still
// stands apart from what follows: "sub" at width 6 gains three spaces, a 12-character label at
// width 12 gains one.
std::string Padded(std::string text, size_t width) {
  text.resize(std::max(width, text.size() + 1), ' ');
  return text;
}

// Builds the listing of one file by appending to `out`. It keeps a reference to the file and views
// of the name and statements, so all of them must outlive it.
class Lister {
 public:
  Lister(std::string_view fileName, const CompiledFile& compiled,
         std::span<const ListedStatement> sourceStatements)
      : name(fileName), file(compiled), statements(sourceStatements) {}

  // A section whose field was not read adds nothing, so a file cut short is listed as far as it
  // goes, with the problem on the last line. Call it once: it moves the text out and leaves
  // `listed` at the end.
  std::string Run(const std::optional<FileProblem>& problem) {
    Title();
    Params();
    Sources();
    Constants();
    Code();
    if (problem) Field("invalid", problem->reason + " at offset " + to_string(problem->offset));
    return std::move(out);
  }

 private:
  void Field(std::string_view label, const std::string& value) {
    out += kFieldIndent;
    out += Padded(std::string(label), kLabelWidth);
    out += value;
    out += '\n';
  }

  // "water.kvb: compiled script, ..."; untitled without a name.
  void Title() {
    if (!name.empty()) out += Printable(name) + ": ";
    out += "compiled script";
    if (file.version) out += ", version " + to_string(*file.version);
    out += ", " + to_string(file.size) + (file.size == 1 ? " byte\n" : " bytes\n");
  }

  void Params() {
    if (!file.paramCount) return;
    std::string value;
    // Goes by the names at hand, not by the stated count. If the count is above zero but no name
    // was read, `value` stays empty and the line is left out.
    for (size_t i = 0; i < file.params.size(); ++i) {
      if (i > 0) value += ", ";
      value += Printable(file.params[i].name) + " (r" + to_string(kFirstParamRegister + i) + ")";
    }
    if (*file.paramCount == 0) value = "none";
    if (!value.empty()) Field("parameters", value);
  }

  static std::string Keyword(std::optional<std::string_view> keyword, uint32_t value) {
    return keyword ? std::string(*keyword) : to_string(value) + " (unknown)";
  }

  void Sources() {
    if (file.inputSource)
      Field("input", Keyword(InputSourceName(*file.inputSource), *file.inputSource));
    if (file.outputForm)
      Field("output", Keyword(OutputFormName(*file.outputForm), *file.outputForm));
    if (file.flags) Field("flags", FlagsText(*file.flags));
  }

  // Bits without a word are shown together in hex, so none goes unseen: 7 gives "time, params,
  // 0x4", and 0 gives "none".
  static std::string FlagsText(uint32_t flags) {
    std::string text;
    const auto add = [&text](const std::string& word) {
      text += (text.empty() ? "" : ", ") + word;
    };
    if ((flags & kUsesTime) != 0) add("time");
    if ((flags & kUsesParams) != 0) add("params");
    const uint32_t unknown = flags & ~(kUsesTime | kUsesParams);
    if (unknown != 0) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%x", unknown);
      add(hex);
    }
    return text.empty() ? "none" : text;
  }

  void Constants() {
    if (!file.constantCount) return;
    if (*file.constantCount == 0) Field("constants", "none");
    for (size_t i = 0; i < file.constantBits.size(); ++i) {
      // Only the first constant carries the label; the blank label keeps the others in the value
      // column. Constant 2 shows as c2 and r42.
      Field(i == 0 ? "constants" : "", Numbered("c", i) + " = " + FormatFloat(file.Constant(i)) +
                                           " (" + Numbered("r", kFirstConstantRegister + i) + ")");
    }
  }

  void Code() {
    if (!file.codeSize) return;
    const size_t count = file.code.size();
    // The count is of instructions at hand and the bytes are as stated, so the two can disagree in
    // a file cut short: "2 instructions, 12 bytes".
    Field("code", to_string(count) + (count == 1 ? " instruction, " : " instructions, ") +
                      to_string(*file.codeSize) + " bytes");
    // Expects the statements in order of firstInstruction, because ListUpTo only moves forward.
    for (const ListedStatement& statement : statements) {
      ListUpTo(statement.firstInstruction);  // code that no statement claims
      Statement(statement);
      ListUpTo(size_t{statement.firstInstruction} + statement.instructionCount);
    }
    // Lists what follows the last statement, or all the code when there are no statements.
    ListUpTo(count);
  }

  void Statement(const ListedStatement& statement) {
    int64_t line = statement.line;
    std::string_view rest = statement.text;
    while (true) {
      const size_t feed = rest.find('\n');
      std::string_view text = rest.substr(0, feed);
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      Field("line " + to_string(line), std::string(text));
      // Tested after printing, so the last piece is shown too and an empty text still gets one
      // line.
      if (feed == std::string_view::npos) break;
      rest.remove_prefix(feed + 1);
      ++line;
    }
  }

  // Lists the instructions from the next one not yet listed up to `end`.
  void ListUpTo(size_t end) {
    // An `end` at or before `listed` prints nothing, so statements with overlapping ranges do not
    // repeat an instruction. The clamp keeps a range that runs past the code inside it.
    for (end = std::min(end, file.code.size()); listed < end; ++listed) {
      const CompiledInstruction& at = file.code[listed];
      char head[32];
      // Offsets stay below kMaxBytecodeSize, so they fit an unsigned.
      std::snprintf(head, sizeof head, "%04u  %02x %02x %02x %02x  ",
                    static_cast<unsigned>(file.InstructionOffset(listed)), at.opcode, at.a, at.b,
                    at.dest);
      out += kInstructionIndent;
      out += head;
      out += InstructionText(file, at);
      out += '\n';
    }
  }

  std::string_view name;
  const CompiledFile& file;
  std::span<const ListedStatement> statements;
  size_t listed = 0;
  std::string out;
};

}  // namespace

std::optional<std::string_view> InputSourceName(uint32_t value) {
  return KeywordAt(kInputSources, value);
}

std::optional<std::string_view> OutputFormName(uint32_t value) {
  return KeywordAt(kOutputForms, value);
}

std::optional<std::string_view> Mnemonic(uint8_t opcode) {
  // Guards the table: opcodes 0 to 9 have a mnemonic, 10 and above have none.
  if (opcode >= kOpcodeCount) return std::nullopt;
  return kOpcodeMnemonics[opcode];
}

// Names a register as this file uses it. Parameter and constant registers count only as far as the
// file has such entries; one beyond them that is no built-in either falls through to its plain
// number, as in "r75".
std::string RegisterName(const CompiledFile& file, uint8_t reg) {
  if (reg < kFirstTemporaryRegister + kTemporaryCount) return Numbered("t", reg);
  if (reg >= kFirstMatrixRegister && reg <= kLastMatrixRegister) {
    // Cells run row by row: with four columns, cell 6 is row 1, column 2.
    const uint32_t cell = reg - kFirstMatrixRegister;
    return Numbered(kMatrixPrefix, cell / kMatrixColumns) + to_string(cell % kMatrixColumns);
  }
  if (reg >= kFirstParamRegister &&
      static_cast<size_t>(reg - kFirstParamRegister) < file.params.size()) {
    return Printable(file.params[reg - kFirstParamRegister].name);
  }
  if (reg >= kFirstConstantRegister &&
      static_cast<size_t>(reg - kFirstConstantRegister) < file.constantBits.size()) {
    return Numbered("c", reg - kFirstConstantRegister);
  }
  for (const NamedRegister& builtin : kBuiltinRegisters) {
    if (builtin.reg == reg) return std::string(builtin.name);
  }
  return Numbered("r", reg);
}

// Puts the destination first, then the operands: bytes 00 00 01 00 read "add   t0, t0, t1". It has
// to cope with any byte values, since files that fail verification are listed too.
std::string InstructionText(const CompiledFile& file, const CompiledInstruction& instruction) {
  const std::optional<std::string_view> mnemonic = Mnemonic(instruction.opcode);
  if (!mnemonic) return Numbered("unknown opcode ", instruction.opcode);
  std::string text = Padded(std::string(*mnemonic), kMnemonicWidth);
  text += RegisterName(file, instruction.dest) + ", ";
  switch (instruction.opcode) {
    case kOpCall: {
      const uint8_t function = instruction.a;
      // A number past the table is printed as it is, for example "function200".
      text += function < kFunctionCount ? kFunctionNames[function] : Numbered("function", function);
      return text + "(" + RegisterName(file, instruction.b) + ")";
    }
    case kOpNegate:
    case kOpMove:
      return text + RegisterName(file, instruction.a);
    default:
      return text + RegisterName(file, instruction.a) + ", " + RegisterName(file, instruction.b);
  }
}

// Escapes the backslash as well, so an escape in the output cannot be confused with the same
// characters in the text. Bytes from 0x7F up are escaped one by one, so a two-byte UTF-8 character
// gives two escapes.
std::string Printable(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      out += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
    }
  }
  return out;
}

// Finds each statement's line by counting the line feeds before it. The count carries over from
// span to span, so spans should come in script order; one that goes back keeps the line reached so
// far. The texts are views into `script`, which must outlive the result.
std::vector<ListedStatement> ListStatements(std::string_view script,
                                            std::span<const StatementSpan> spans) {
  std::vector<ListedStatement> statements;
  statements.reserve(spans.size());
  int64_t line = 0;
  size_t counted = 0;  // line feeds are counted up to here
  for (const StatementSpan& span : spans) {
    // Clamped because substr throws on a start past the end; such a span gets an empty text.
    const size_t offset = std::min(span.offset, script.size());
    if (offset > counted) {
      line += std::count(script.begin() + counted, script.begin() + offset, '\n');
      counted = offset;
    }
    statements.push_back(
        {line, script.substr(offset, span.length), span.firstInstruction, span.instructionCount});
  }
  return statements;
}

std::string FormatListingWith(std::string_view name, std::span<const uint8_t> bytes,
                              std::span<const ListedStatement> statements) {
  CompiledFile file;
  FileProblem problem;
  std::optional<FileProblem> stop;
  // A failed check does not end the listing: `file` holds the fields that were read, and `stop`
  // adds the "invalid" line.
  if (!VerifyCompiledFile(bytes, file, &problem)) stop = problem;
  return Lister(name, file, statements).Run(stop);
}

}  // namespace vetrasc
