// Character classes and case folding of the "C" locale, by unsigned byte value,
// so that bytes 128 to 255 belong to no class and are never folded.
#ifndef VETRASC_VOCABULARY_ASCII_H_
#define VETRASC_VOCABULARY_ASCII_H_

#include <cstddef>
#include <string_view>

namespace vetrasc {

constexpr bool IsWhitespace(unsigned char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
constexpr bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr unsigned char FoldCase(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

/// True when the two texts are equal, folding A-Z only.
constexpr bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

/// True when `text` begins with `prefix`, folding A-Z only.
constexpr bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace vetrasc

#endif  // VETRASC_VOCABULARY_ASCII_H_
