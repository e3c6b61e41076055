// The program's argument words as named options, each with its value words.
#ifndef VETRASC_CLI_OPTION_TABLE_H_
#define VETRASC_CLI_OPTION_TABLE_H_

#include <cstdint>
#include <memory>

namespace vetrasc::cli {

// Fixed capacities keep the table one object with no allocation but its text;
// a command line that reaches one simply stops being parsed.
constexpr uint32_t kMaxOptions = 64;
constexpr uint32_t kMaxOptionValues = 128;

/// One option: its name and value words, as offsets into the table's text.
struct OptionEntry {
  uint32_t nameOffset;
  uint32_t valueCount;
  uint32_t valueOffsets[kMaxOptionValues];
};

/// Splits argument words into options (words that begin with a prefix
/// character) and the value words that follow each; words before the first
/// option go to a loose list. Option names are matched folding A-Z only.
class OptionTable {
 public:
  OptionTable() { Reset(); }
  ~OptionTable() { Clear(); }
  OptionTable(const OptionTable&) = delete;
  OptionTable& operator=(const OptionTable&) = delete;

  /// Empties every entry and drops the text; the table's construction.
  void Reset();
  /// Joins `words` into the text and parses it; false when the text cannot be
  /// allocated (the table stays empty) or a limit stopped the parse.
  bool Build(uint32_t wordCount, const char* const* words, char prefix);
  /// Splits the text into words and records options and values; false when a
  /// limit stopped it, keeping what was recorded before.
  bool Parse(char prefix);
  /// Number of options recorded.
  uint32_t Count() const { return count; }
  /// Name of option `i` as typed, or null when `i` >= Count().
  const char* OptionName(uint32_t i) const;
  /// First option named `name` in command-line order, or null.
  const OptionEntry* Find(const char* name) const;
  /// True when an option named `name` was given.
  bool Has(const char* name) const { return Find(name) != nullptr; }
  /// Number of values of the first option named `name`; 0 when absent.
  uint32_t ValueCount(const char* name) const;
  /// Value `i` of the first option named `name`, or null.
  const char* Value(const char* name, uint32_t i) const;
  /// Keeps at most `n` values on the first option named `name`, moving the
  /// rest to the loose list while it has room; returns how many moved.
  uint32_t Limit(const char* name, uint32_t n);
  /// Releases the text; every query then answers as for an empty table.
  void Clear();

 private:
  // The loose list follows the options, so every word has an entry to go to.
  static constexpr uint32_t kLooseList = kMaxOptions;

  uint32_t IndexOf(const char* name) const;
  static bool AddValue(OptionEntry& entry, uint32_t offset);

  std::unique_ptr<char[]> text;
  uint32_t count;
  OptionEntry entries[kMaxOptions + 1];
};

}  // namespace vetrasc::cli

#endif  // VETRASC_CLI_OPTION_TABLE_H_
