// ResolveName: the one order in which a name of the statements is looked up.
#include "vocabulary/name_lookup.h"

#include <string_view>

#include "gtest/gtest.h"

namespace vetrasc {
namespace {

TEST(ResolveNameTest, BuiltinsThenMatrixNamesThenParametersThenFunctions) {
  constexpr std::string_view kParameters[] = {"time", "Material", "Sin", "Speed", "Mat44"};
  struct Case {
    const char* name;
    NameKind kind;
    int value;  // the register, or the function's number
  };
  const Case cases[] = {
      {"TIME", NameKind::Builtin, kRegisterTime},  // before the parameter "time"
      {"time", NameKind::Builtin, kRegisterTime},
      {"LevelOffsetZ", NameKind::Builtin, kRegisterLevelOffsetZ},
      {"Material", NameKind::Matrix, kFirstMatrixRegister},  // "Mat", no digits
      {"mat31", NameKind::Matrix, kFirstMatrixRegister + 13},
      {"Mat44", NameKind::BadMatrix, 0},
      {"Speed", NameKind::Parameter, kFirstParamRegister + 3},
      {"speed", NameKind::Unknown, 0},  // parameters match case exactly
      {"Sin", NameKind::Parameter, kFirstParamRegister + 2},
      {"sIN", NameKind::Function, 0},
      {"DegToRad", NameKind::Function, 5},
      {"Mat", NameKind::Matrix, kFirstMatrixRegister},
      {"", NameKind::Unknown, 0},
  };
  for (const Case& c : cases) {
    const NameMeaning meaning = ResolveName(c.name, kParameters);
    EXPECT_EQ(meaning.kind, c.kind) << c.name;
    EXPECT_EQ(c.kind == NameKind::Function ? meaning.function : meaning.reg, c.value) << c.name;
  }
}

}  // namespace
}  // namespace vetrasc
