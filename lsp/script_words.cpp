/*
 * Groups and spells the language's words by relying on the order of TokenKind. Input sources and
 * output forms are each a contiguous run of enumerators, and a word's stored number is its
 * distance from the start of its run, so reordering or inserting kinds there changes those
 * numbers.
 */
#include "lsp/script_words.h"

#include "format/compiled_format.h"

namespace vetrasc::lsp {
namespace {

int Ordinal(TokenKind kind) {
  return static_cast<int>(kind);
}

bool InRange(TokenKind kind, TokenKind first, TokenKind last) {
  return Ordinal(kind) >= Ordinal(first) && Ordinal(kind) <= Ordinal(last);
}

std::vector<TokenKind> KindsBetween(TokenKind first, TokenKind last) {
  std::vector<TokenKind> kinds;
  // Counts in int because an enum class has no increment; both ends are included.
  for (int kind = Ordinal(first); kind <= Ordinal(last); ++kind) {
    kinds.push_back(static_cast<TokenKind>(kind));
  }
  return kinds;
}

}  // namespace

const char* TokenSpelling(TokenKind kind) {
  for (const TokenText& entry : kTokenTexts) {
    if (entry.kind == kind) return entry.text;
  }
  return "";
}

bool IsInputSource(TokenKind kind) {
  return InRange(kind, TokenKind::CSNormal, TokenKind::UV);
}

bool IsOutputForm(TokenKind kind) {
  return InRange(kind, TokenKind::TexCoord2, TokenKind::TexCoord4Proj);
}

uint32_t DeclarationValue(TokenKind kind) {
  // `kind` must be in one of the two runs; others are measured from TexCoord2 without a check.
  const TokenKind first = IsInputSource(kind) ? TokenKind::CSNormal : TokenKind::TexCoord2;
  return static_cast<uint32_t>(Ordinal(kind) - Ordinal(first));
}

std::vector<TokenKind> InputSources() {
  return KindsBetween(TokenKind::CSNormal, TokenKind::UV);
}

std::vector<TokenKind> OutputForms() {
  return KindsBetween(TokenKind::TexCoord2, TokenKind::TexCoord4Proj);
}

std::string MatrixName(uint8_t reg) {
  // Cells are numbered row by row: with four columns, cell 6 would be row 1, column 2.
  const int cell = reg - kFirstMatrixRegister;
  return kMatrixPrefix + std::to_string(cell / kMatrixColumns) +
         std::to_string(cell % kMatrixColumns);
}

}  // namespace vetrasc::lsp
