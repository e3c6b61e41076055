// Character classes and case folding of the "C" locale, by unsigned byte value,
// so that bytes 128 to 255 belong to no class and are never folded.
#ifndef VETRASC_VOCABULARY_ASCII_H_
#define VETRASC_VOCABULARY_ASCII_H_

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

/// True when `text` begins with `prefix`, folding A-Z only.
constexpr bool StartsWithIgnoreCase(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++text, ++prefix) {
    if (FoldCase(static_cast<unsigned char>(*text)) !=
        FoldCase(static_cast<unsigned char>(*prefix))) {
      return false;
    }
  }
  return true;
}

/// True when the two texts are equal, folding A-Z only.
constexpr bool EqualsIgnoreCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (FoldCase(static_cast<unsigned char>(*a)) != FoldCase(static_cast<unsigned char>(*b))) {
      return false;
    }
  }
  return *a == *b;
}

}  // namespace vetrasc

#endif  // VETRASC_VOCABULARY_ASCII_H_
