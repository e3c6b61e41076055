// A second, deliberately plain account of two things the compiler computes,
// for the fuzzer to compare against: the token stream of a text and the usage
// flags of a script that compiled.
#ifndef VETRASC_FUZZ_REFERENCE_MODEL_H_
#define VETRASC_FUZZ_REFERENCE_MODEL_H_

#include <cstdint>
#include <string>
#include <vector>

#include "vocabulary/token_kind.h"

namespace vetrasc {

struct ReferenceToken {
  TokenKind kind;
  std::string text;  // cut to the first kMaxTokenLength characters
  int32_t line;      // line feeds before the token
};

/// The tokens of the NUL-terminated `text`, one by one as the lexer reads them.
std::vector<ReferenceToken> ReferenceTokens(const char* text);

/// The flags of a script that compiled with these tokens and parameter names:
/// kUsesTime when the body reads Time or Elapsed, kUsesParams when it reads a
/// parameter. A name is no read when it is the target of an assignment, which
/// in a script that compiled shows as the name followed by ")"s and "=".
uint32_t ReferenceFlags(const std::vector<ReferenceToken>& tokens,
                        const std::vector<std::string>& paramNames);

}  // namespace vetrasc

#endif  // VETRASC_FUZZ_REFERENCE_MODEL_H_
