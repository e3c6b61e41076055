// The words of the language grouped as an editor shows them, drawn from the
// compiler's token table: the section keywords in the order a script uses
// them, the input sources and the output forms.
#ifndef VETRASC_LSP_SCRIPT_WORDS_H_
#define VETRASC_LSP_SCRIPT_WORDS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "vocabulary/token_kind.h"

namespace vetrasc::lsp {

inline constexpr TokenKind kSectionKeywords[] = {TokenKind::UserParams, TokenKind::Input,
                                                 TokenKind::Output, TokenKind::BeginScript,
                                                 TokenKind::EndScript};

/// The text of `kind` as the token table spells it.
const char* TokenSpelling(TokenKind kind);
bool IsInputSource(TokenKind kind);
bool IsOutputForm(TokenKind kind);
/// The number an input source or output form is stored as.
uint32_t DeclarationValue(TokenKind kind);
/// The input sources, or the output forms, in the order of their values.
std::vector<TokenKind> InputSources();
std::vector<TokenKind> OutputForms();
/// "Mat" with the row and column digits of a matrix register.
std::string MatrixName(uint8_t reg);

}  // namespace vetrasc::lsp

#endif  // VETRASC_LSP_SCRIPT_WORDS_H_
