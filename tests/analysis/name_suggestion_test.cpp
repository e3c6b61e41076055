// The names a misspelt word is taken for, and those it is not.
#include "analysis/name_suggestion.h"

#include <optional>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace vetrasc {
namespace {

TEST(NearestNameTest, InTheStatements) {
  const std::string_view parameters[] = {"Speed", "Scroll", "time"};
  const std::vector<NameCandidate> names = StatementNames(parameters);
  struct Case {
    const char* word;
    const char* meant;  // null: nothing suggested
    bool caseOnly = false;
  };
  const Case cases[] = {
      {"Sped", "Speed"},         // a letter dropped
      {"Speeed", "Speed"},       // one added
      {"Sepde", "Speed"},        // two swapped and one changed
      {"speed", "Speed", true},  // parameters match case
      {"SCROLL", "Scroll", true},
      {"Tmie", "Time"},  // a built-in
      {"Elapse", "Elapsed"},
      {"Mta30", "Mat30"},  // a matrix register
      {"Sinn", "Sin"},     // a function
      {"DegToRd", "DegToRad"},
      {"End", "EndScript"},       // the start of the one name
      {"Level", nullptr},         // the start of three
      {"LevelOffsetW", nullptr},  // as near to X, Y and Z
      {"foo", nullptr},           // near nothing
      {"ab", nullptr},            // too short to say
      {"Spedometer", nullptr},
      {"Speed", nullptr},  // a name already
  };
  for (const Case& c : cases) {
    const std::optional<NameSuggestion> nearest = NearestName(c.word, names);
    if (c.meant == nullptr) {
      EXPECT_FALSE(nearest) << c.word << " taken for " << nearest->name;
      continue;
    }
    ASSERT_TRUE(nearest) << c.word;
    EXPECT_EQ(nearest->name, c.meant) << c.word;
    EXPECT_EQ(nearest->caseOnly, c.caseOnly) << c.word;
  }
}

// A parameter that the statements cannot reach is never suggested.
TEST(NearestNameTest, OnlyParametersTheStatementsReach) {
  const std::string_view parameters[] = {"Timer", "Material"};
  const std::vector<NameCandidate> names = StatementNames(parameters);
  EXPECT_EQ(NearestName("Timerr", names)->name, "Timer");
  EXPECT_FALSE(NearestName("Materia", names));
}

}  // namespace
}  // namespace vetrasc
