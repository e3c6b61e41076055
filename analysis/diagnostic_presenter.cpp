/*
 * Turns the compiler's messages into the diagnostics a user sees, moving an error to where
 * something is missing and adding hints that explain it. Token and Parameter record what the
 * compiler has read so far: the current token, the end of the one before, the last section keyword
 * and the declared names. Report compares a message's position with that record, so the rejected
 * token has to be passed to Token before its error is reported. An error then goes through Place
 * for its position and through Explain, which picks hints by the message's text; both the error
 * and its hints go to the same receiver.
 */
#include "analysis/diagnostic_presenter.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "analysis/name_suggestion.h"
#include "analysis/quoted.h"
#include "compiler/messages.h"
#include "vocabulary/ascii.h"
#include "vocabulary/name_lookup.h"
#include "vocabulary/registers.h"
#include "vocabulary/token_text.h"

namespace vetrasc {
namespace {

// The section keyword each "Expected token" message asks for.
struct ExpectedSection {
  std::string_view message;
  TokenKind keyword;
};
constexpr ExpectedSection kExpectedSections[] = {
    {messages::kExpectedParamList, TokenKind::UserParams},
    {messages::kExpectedInput, TokenKind::Input},
    {messages::kExpectedOutput, TokenKind::Output},
    {messages::kExpectedBeginScript, TokenKind::BeginScript},
};

constexpr char kParamListIsUserParams[] = "'ParamList' is the keyword UserParams";

size_t End(TextSpan span) {
  return span.offset + span.length;
}

bool IsSectionKeyword(TokenKind kind) {
  return std::find(std::begin(kSectionKeywords), std::end(kSectionKeywords), kind) !=
         std::end(kSectionKeywords);
}

bool IsWord(std::string_view word) {
  // The empty check has to come first, since a report away from the current token carries an empty
  // word.
  return !word.empty() && IsLetter(static_cast<unsigned char>(word[0]));
}

// "A, B or C": the words of `kinds` in their order.
std::string Alternatives(TokenKindRange kinds) {
  std::string list;
  for (uint32_t place = 0; place < kinds.Count(); ++place) {
    // With three kinds, place 1 adds a comma and place 2, the last, adds "or", giving "A, B or C";
    // with two, place 1 is already the last and gives "A or B".
    if (place > 0) list += place + 1 == kinds.Count() ? " or " : ", ";
    list += TokenText(kinds.At(place));
  }
  return list;
}

std::string SectionOrder() {
  std::string order = "the sections come in the order ";
  for (size_t i = 0; i < std::size(kSectionKeywords); ++i) {
    order += (i > 0 ? ", " : "") + std::string(TokenText(kSectionKeywords[i]));
  }
  return order;
}

}  // namespace

void DiagnosticPresenter::Token(TokenKind kind, TextSpan token) {
  if (anyToken) {
    // The end of the old token must be saved before current is overwritten, as Place puts errors
    // about something missing there.
    previousEnd = End(current);
    anyPrevious = true;
  }
  current = token;
  currentKind = kind;
  anyToken = true;
  // Keeps its value through the tokens that follow, so a bad value after a declaration's keyword
  // can still be tied to that declaration.
  if (IsSectionKeyword(kind)) section = kind;
}

void DiagnosticPresenter::Parameter(std::string_view name, TextSpan token) {
  // The two lists grow together, so an index into the names also finds the token that declared the
  // name; ExplainSameName relies on this.
  parameterNames.push_back(name);
  parameterTokens.push_back(token);
}

void DiagnosticPresenter::Report(int64_t line, std::string_view message, size_t offset,
                                 size_t length) {
  const TextSpan token{offset, length};
  // The parser judges the token it rejected again at each level above.
  const DiagnosticRole role =
      anyMessage && token == lastToken ? DiagnosticRole::Note : DiagnosticRole::Error;
  // Set for notes as well as errors, so a run of messages about one token gives a single error,
  // and only a message at another offset or length starts a new one.
  anyMessage = true;
  lastToken = token;
  ShownDiagnostic diagnostic;
  diagnostic.role = role;
  diagnostic.message = message;
  diagnostic.line = line;
  diagnostic.token = token;
  diagnostic.shown = Place(role, message, token);
  shown.Show(diagnostic);
  // A message about another place than the current token gets kind Invalid and an empty word,
  // which keeps the hints that quote the word from firing.
  const bool onToken = anyToken && current.offset == offset && current.length == length;
  Subject subject{message, line, token, onToken ? currentKind : TokenKind::Invalid,
                  onToken ? script.substr(offset, std::min(length, size_t{kMaxTokenLength}))
                          : std::string_view{}};
  if (role == DiagnosticRole::Error) Explain(subject);
}

// Where an error about something missing belongs: just after the token
// before the one the compiler stood on, or after the last token when the
// text ended. A note stays at its token, with the error it follows.
TextSpan DiagnosticPresenter::Place(DiagnosticRole role, std::string_view message,
                                    TextSpan token) const {
  const bool atEnd = token.offset >= script.size() && token.length == 0;
  // The parameter list meets the next section: its ";" is missing.
  const bool listEnds = message == messages::kParamListSyntax && current.offset == token.offset &&
                        IsSectionKeyword(currentKind);
  const bool missing = atEnd || listEnds || IsAboutSomethingMissing(message);
  if (role != DiagnosticRole::Error || !missing || !anyToken) return token;
  // The current token ends before the reported place, as when the text ran out after it, so the
  // error goes right behind it. With a token at offset 12 of length 4 and a report at 20, it lands
  // at 16 with length 0.
  if (End(current) <= token.offset) return {End(current), 0};
  // The compiler stands on the token that came instead of the missing one. If that token starts at
  // 12 and the one before it ended at 9, the error moves to 9.
  if (current.offset == token.offset && anyPrevious) return {previousEnd, 0};
  return token;
}

void DiagnosticPresenter::Hint(const Subject& subject, const std::string& message, TextSpan span,
                               std::string_view replacement) {
  ShownDiagnostic hint;
  hint.role = DiagnosticRole::Note;
  hint.fromCompiler = false;
  hint.message = message;
  hint.line = subject.line;
  hint.token = span;
  // A hint is shown exactly at its span and never passes through Place.
  hint.shown = span;
  hint.replacement = replacement;
  shown.Show(hint);
}

void DiagnosticPresenter::Explain(const Subject& subject) {
  const std::string_view message = subject.message;
  if (message == messages::kInvalidVariable) return ExplainName(subject);
  if (message == messages::kParamListSyntax) return ExplainParameterList(subject);
  if (message == messages::kInvalidInputType) return ExplainDeclaredValue(subject);
  if (message == messages::kSameParamName) return ExplainSameName(subject);
  if (message == messages::kTooManyParams) {
    return Hint(subject, "a script declares at most " + std::to_string(kMaxParams) + " parameters",
                subject.token);
  }
  for (const ExpectedSection& expected : kExpectedSections) {
    if (message == expected.message) return ExplainSection(subject, expected.keyword);
  }
  // Reached only by messages that none of the cases above took. The last section keyword still
  // being BeginScript shows that no later one was read before the text ended.
  if (subject.token.offset >= script.size() && section == TokenKind::BeginScript &&
      message != messages::kUnexpectedEnd) {
    Hint(subject, "the script ends before EndScript", subject.token);
  }
}

// "'Sped' is not a parameter, register or function; did you mean 'Speed'?"
void DiagnosticPresenter::ExplainName(const Subject& subject) {
  if (subject.kind != TokenKind::Identifier) return;
  // A name that does resolve was rejected for some other reason, so calling it unknown would
  // mislead.
  if (ResolveName(subject.word, parameterNames).kind != NameKind::Unknown) return;
  std::string hint = Quoted(subject.word) + " is not a parameter, register or function";
  const std::vector<NameCandidate> names = StatementNames(parameterNames);
  const std::optional<NameSuggestion> nearest = NearestName(subject.word, names);
  if (!nearest) return Hint(subject, hint, subject.token);
  hint += "; did you mean " + Quoted(nearest->name) + "?";
  if (nearest->caseOnly) hint += " (parameter names are case-sensitive)";
  Hint(subject, hint, subject.token, nearest->name);
}

// Another section in the place of this one, or this one misspelt.
void DiagnosticPresenter::ExplainSection(const Subject& subject, TokenKind expected) {
  // Does not return, so a different section keyword standing here also gets the hint about the
  // order of sections.
  if (expected == TokenKind::UserParams) {
    Hint(subject, std::string(kParamListIsUserParams) + ", which starts every script",
         subject.token);
  }
  if (IsSectionKeyword(subject.kind)) return Hint(subject, SectionOrder(), subject.token);
  if (subject.kind != TokenKind::Identifier || !IsWord(subject.word)) return;
  // With the expected keyword as the only candidate, a word too far from it gets no hint rather
  // than a wild guess.
  const NameCandidate keyword[] = {{TokenText(expected)}};
  if (!NearestName(subject.word, keyword)) return;
  Hint(subject,
       Quoted(subject.word) + " is not a keyword; did you mean " + Quoted(keyword[0].name) + "?",
       subject.token, keyword[0].name);
}

void DiagnosticPresenter::ExplainParameterList(const Subject& subject) {
  Hint(subject, std::string(kParamListIsUserParams) + ": UserParams Var1, Var2, ...;",
       subject.token);
  // Tested before the general keyword case, which section keywords would match too; at most one
  // hint of this chain follows the one above.
  if (IsSectionKeyword(subject.kind)) {
    Hint(subject, "the list of parameters ends with ';' before " + Quoted(subject.word),
         subject.token);
  } else if (*TokenText(subject.kind) != '\0' && IsWord(subject.word)) {
    Hint(subject, Quoted(subject.word) + " is a keyword and cannot name a parameter",
         subject.token);
  } else if (subject.kind == TokenKind::Number) {
    Hint(subject, "a parameter name starts with a letter", subject.token);
  } else if (subject.kind == TokenKind::Comma) {
    Hint(subject, "one ',' at most stands between two names", subject.token);
  }
}

// "Invalid input type", which the outputs give too: what the declaration takes.
void DiagnosticPresenter::ExplainDeclaredValue(const Subject& subject) {
  if (subject.word.empty()) return;
  const bool input = section == TokenKind::Input;
  const TokenKindRange values = input ? kInputSources : kOutputForms;
  const char* noun = input ? "an input source" : "an output form";
  // The value belongs to the other declaration, so the hint says what this one takes instead of
  // looking for a similar spelling.
  if ((input ? kOutputForms : kInputSources).Contains(subject.kind)) {
    return Hint(subject,
                Quoted(subject.word) + " is " + (input ? "an output form" : "an input source") +
                    "; " + TokenText(section) + " takes " + Alternatives(values),
                subject.token);
  }
  std::vector<NameCandidate> names;
  for (uint32_t place = 0; place < values.Count(); ++place) {
    names.push_back({TokenText(values.At(place))});
  }
  const std::optional<NameSuggestion> nearest = NearestName(subject.word, names);
  const std::string hint = Quoted(subject.word) + " is not " + noun;
  if (!nearest) return Hint(subject, hint + ": " + Alternatives(values), subject.token);
  Hint(subject, hint + "; did you mean " + Quoted(nearest->name) + "?", subject.token,
       nearest->name);
}

void DiagnosticPresenter::ExplainSameName(const Subject& subject) {
  // Finds the earliest declaration even if the repeated name has been recorded as well.
  const auto first = std::find(parameterNames.begin(), parameterNames.end(), subject.word);
  if (first == parameterNames.end()) return;
  Hint(subject, Quoted(subject.word) + " is first declared here",
       parameterTokens[static_cast<size_t>(first - parameterNames.begin())]);
}

}  // namespace vetrasc
