// The tokens of the script language and the texts that name them; token_text.h
// looks them up.
#ifndef VETRASC_VOCABULARY_TOKEN_KIND_H_
#define VETRASC_VOCABULARY_TOKEN_KIND_H_

#include <cstdint>

namespace vetrasc {

// A token's text is cut to this many characters without a message.
constexpr uint32_t kMaxTokenLength = 255;

// The values are fixed; 20-29 and 37-39 are unused.
enum class TokenKind : int32_t {
  Identifier = 0,  // a word, or one symbol character, not in kTokenTexts
  Plus = 1,
  Minus = 2,
  Star = 3,
  Slash = 4,
  Percent = 5,
  EqualSign = 6,
  BeginScript = 7,
  Input = 8,
  Semicolon = 9,
  LeftParen = 10,
  RightParen = 11,
  Invalid = 12,  // no token read yet; never produced by the lexer
  Number = 13,   // any token that starts with a digit
  EndScript = 14,
  UserParams = 15,
  Comma = 16,
  Output = 17,
  LessSign = 18,
  GreaterSign = 19,
  CSNormal = 30,
  CSPos = 31,
  CSReflection = 32,
  WSNormal = 33,
  WSPos = 34,
  WSReflection = 35,
  UV = 36,
  TexCoord2 = 40,
  TexCoord3 = 41,
  TexCoord3Proj = 42,
  TexCoord4Proj = 43,
};

struct TokenSpelling {
  const char* text;  // matched without regard to case; the whole token
  TokenKind kind;
};

// 12 single characters and 16 words.
inline constexpr TokenSpelling kTokenTexts[] = {
    {"+", TokenKind::Plus},
    {"-", TokenKind::Minus},
    {"*", TokenKind::Star},
    {"/", TokenKind::Slash},
    {"%", TokenKind::Percent},
    {"=", TokenKind::EqualSign},
    {";", TokenKind::Semicolon},
    {"(", TokenKind::LeftParen},
    {")", TokenKind::RightParen},
    {",", TokenKind::Comma},
    {"<", TokenKind::LessSign},
    {">", TokenKind::GreaterSign},
    {"BeginScript", TokenKind::BeginScript},
    {"Input", TokenKind::Input},
    {"EndScript", TokenKind::EndScript},
    {"UserParams", TokenKind::UserParams},
    {"Output", TokenKind::Output},
    {"CSNormal", TokenKind::CSNormal},
    {"CSPos", TokenKind::CSPos},
    {"CSReflection", TokenKind::CSReflection},
    {"WSNormal", TokenKind::WSNormal},
    {"WSPos", TokenKind::WSPos},
    {"WSReflection", TokenKind::WSReflection},
    {"UV", TokenKind::UV},
    {"TexCoord2", TokenKind::TexCoord2},
    {"TexCoord3", TokenKind::TexCoord3},
    {"TexCoord3Proj", TokenKind::TexCoord3Proj},
    {"TexCoord4Proj", TokenKind::TexCoord4Proj},
};

}  // namespace vetrasc

#endif  // VETRASC_VOCABULARY_TOKEN_KIND_H_
