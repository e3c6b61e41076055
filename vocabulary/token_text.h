// The token table read both ways, a kind's text and a text's kind, and the
// runs of kinds whose order means something: the input sources and the output
// forms, numbered by their place, and the section keywords in script order.
#ifndef VETRASC_VOCABULARY_TOKEN_TEXT_H_
#define VETRASC_VOCABULARY_TOKEN_TEXT_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "vocabulary/ascii.h"
#include "vocabulary/token_kind.h"

namespace vetrasc {

/// The text of `kind` as the token table spells it; empty for the kinds that
/// have none of their own (Identifier, Number, Invalid).
constexpr const char* TokenText(TokenKind kind) {
  for (const TokenSpelling& entry : kTokenTexts) {
    if (entry.kind == kind) return entry.text;
  }
  return "";
}

/// Consecutive token kinds of which a declaration takes one: the number the
/// compiled file stores for a kind is its place in the range.
struct TokenKindRange {
  TokenKind first;
  TokenKind last;

  constexpr uint32_t Count() const { return Place(last) + 1; }
  constexpr bool Contains(TokenKind kind) const {
    return static_cast<int32_t>(kind) >= static_cast<int32_t>(first) &&
           static_cast<int32_t>(kind) <= static_cast<int32_t>(last);
  }
  /// The place of `kind`, which the range contains.
  constexpr uint32_t Place(TokenKind kind) const {
    return static_cast<uint32_t>(static_cast<int32_t>(kind) - static_cast<int32_t>(first));
  }
  /// The kind at `place`, which is below Count().
  constexpr TokenKind At(uint32_t place) const {
    return static_cast<TokenKind>(static_cast<int32_t>(first) + static_cast<int32_t>(place));
  }
};

inline constexpr TokenKindRange kInputSources = {TokenKind::CSNormal, TokenKind::UV};
inline constexpr TokenKindRange kOutputForms = {TokenKind::TexCoord2, TokenKind::TexCoord4Proj};

/// True when every kind of `range` is a word of the token table, so that the
/// numbering has no gap inside it.
constexpr bool IsUnbroken(TokenKindRange range) {
  for (uint32_t place = 0; place < range.Count(); ++place) {
    if (*TokenText(range.At(place)) == '\0') return false;
  }
  return true;
}
static_assert(IsUnbroken(kInputSources) && IsUnbroken(kOutputForms));

/// The keywords that open and close a script's sections, in script order.
inline constexpr TokenKind kSectionKeywords[] = {TokenKind::UserParams, TokenKind::Input,
                                                 TokenKind::Output, TokenKind::BeginScript,
                                                 TokenKind::EndScript};

namespace token_index {

constexpr size_t kEntries = std::size(kTokenTexts);
static_assert(kEntries <= 32, "word candidates are a 32-bit mask");

// kTokenTexts arranged for lookup, at compile time: a symbol maps straight to
// its kind, and a word is compared only with the words of the table that
// share its first letter and its length.
struct Index {
  TokenKind symbolKinds[256];
  uint32_t wordsByLetter[26];
  size_t lengths[kEntries];
};

constexpr Index Build() {
  Index index{};
  for (TokenKind& kind : index.symbolKinds) kind = TokenKind::Identifier;
  for (size_t i = 0; i < kEntries; ++i) {
    const std::string_view text = kTokenTexts[i].text;
    index.lengths[i] = text.size();
    const unsigned char first = FoldCase(static_cast<unsigned char>(text[0]));
    if (IsLetter(first)) {
      index.wordsByLetter[first - 'a'] |= 1u << i;
    } else {
      index.symbolKinds[first] = kTokenTexts[i].kind;
    }
  }
  return index;
}

inline constexpr Index kIndex = Build();

}  // namespace token_index

/// The kind of the word `word` (a letter, then letters and digits) in any
/// case: a keyword's, or Identifier.
inline TokenKind KindOfWord(std::string_view word) {
  uint32_t candidates =
      token_index::kIndex.wordsByLetter[FoldCase(static_cast<unsigned char>(word[0])) - 'a'];
  for (; candidates != 0; candidates &= candidates - 1) {
    const int i = std::countr_zero(candidates);
    if (token_index::kIndex.lengths[i] == word.size() &&
        EqualsIgnoreCase(word.substr(1), {kTokenTexts[i].text + 1, word.size() - 1})) {
      return kTokenTexts[i].kind;
    }
  }
  return TokenKind::Identifier;
}

/// The kind of the one-character token `symbol`, which is no letter or digit.
constexpr TokenKind KindOfSymbol(unsigned char symbol) {
  return token_index::kIndex.symbolKinds[symbol];
}

/// The kind of the token table's entry spelt `text`, in any case; Identifier
/// when there is none.
inline TokenKind KindOfText(std::string_view text) {
  if (text.empty()) return TokenKind::Identifier;
  const auto first = static_cast<unsigned char>(text[0]);
  if (IsLetter(first)) return KindOfWord(text);
  return text.size() == 1 ? KindOfSymbol(first) : TokenKind::Identifier;
}

}  // namespace vetrasc

#endif  // VETRASC_VOCABULARY_TOKEN_TEXT_H_
