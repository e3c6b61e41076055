// Option table: joining, splitting and looking up the argument words.
#include "cli/option_table.h"

#include <cstring>
#include <new>

#include "vocabulary/ascii.h"

namespace vetrasc::cli {

void OptionTable::Reset() {
  for (OptionEntry& entry : entries) {
    entry.nameOffset = 0;
    entry.valueCount = 0;
  }
  text.reset();
  count = 0;
}

bool OptionTable::Build(uint32_t wordCount, const char* const* words, char prefix) {
  Clear();
  // Offsets are 32 bits, so the joined text must stay below 4 GiB.
  size_t size = 1;
  for (uint32_t i = 0; i < wordCount; ++i) {
    const size_t length = std::strlen(words[i]);
    if (length >= UINT32_MAX - size) return false;
    size += length + 1;
  }
  text.reset(new (std::nothrow) char[size]);
  if (!text) return false;
  char* cursor = text.get();
  for (uint32_t i = 0; i < wordCount; ++i) {
    const size_t length = std::strlen(words[i]);
    std::memcpy(cursor, words[i], length);
    cursor[length] = ' ';
    cursor += length + 1;
  }
  *cursor = '\0';
  return Parse(prefix);
}

bool OptionTable::Parse(char prefix) {
  if (!text) return true;
  char* chars = text.get();
  const uint32_t length = static_cast<uint32_t>(std::strlen(chars));
  for (uint32_t i = 0; i < length; ++i) {
    if (IsWhitespace(static_cast<unsigned char>(chars[i]))) chars[i] = '\0';
  }
  for (uint32_t i = 0; i < length; ++i) {
    if (chars[i] == '\0' || (i > 0 && chars[i - 1] != '\0')) continue;
    if (chars[i] == prefix) {
      if (count == kMaxOptions) return false;
      entries[count].nameOffset = i + 1;
      entries[count].valueCount = 0;
      ++count;
    } else if (!AddValue(entries[count > 0 ? count - 1 : kLooseList], i)) {
      return false;
    }
  }
  return true;
}

const char* OptionTable::OptionName(uint32_t i) const {
  return i < count ? text.get() + entries[i].nameOffset : nullptr;
}

const OptionEntry* OptionTable::Find(const char* name) const {
  const uint32_t index = IndexOf(name);
  return index < count ? &entries[index] : nullptr;
}

uint32_t OptionTable::ValueCount(const char* name) const {
  const OptionEntry* entry = Find(name);
  return entry != nullptr ? entry->valueCount : 0;
}

const char* OptionTable::Value(const char* name, uint32_t i) const {
  const OptionEntry* entry = Find(name);
  if (entry == nullptr || i >= entry->valueCount) return nullptr;
  return text.get() + entry->valueOffsets[i];
}

uint32_t OptionTable::Limit(const char* name, uint32_t n) {
  const uint32_t index = IndexOf(name);
  if (index == count || entries[index].valueCount <= n) return 0;
  OptionEntry& entry = entries[index];
  uint32_t moved = 0;
  for (uint32_t i = n; i < entry.valueCount; ++i) {
    if (!AddValue(entries[kLooseList], entry.valueOffsets[i])) break;
    ++moved;
  }
  // Values that found no room in the loose list are dropped all the same.
  entry.valueCount = n;
  return moved;
}

void OptionTable::Clear() {
  text.reset();
  count = 0;
  // The loose list's offsets point into the released text, and its capacity
  // bounds the next Build.
  entries[kLooseList].valueCount = 0;
}

// The index of the first option named `name`, or `count` when there is none.
uint32_t OptionTable::IndexOf(const char* name) const {
  uint32_t index = 0;
  while (index < count && !EqualsIgnoreCase(text.get() + entries[index].nameOffset, name)) {
    ++index;
  }
  return index;
}

// Appends a value offset unless the entry is full.
bool OptionTable::AddValue(OptionEntry& entry, uint32_t offset) {
  if (entry.valueCount == kMaxOptionValues) return false;
  entry.valueOffsets[entry.valueCount++] = offset;
  return true;
}

}  // namespace vetrasc::cli
