/*
 * Writes random script text and lets the compiler decide what is kept. A Generator draws
 * everything from one engine, so each script depends on the seed and on all the draws before it.
 * Script writes a fixed header with random gaps, then grows the body one statement at a time,
 * compiling after each; Statement and Expression only have to be plausible. RandomScripts compiles
 * each finished script once more before it takes it.
 */
#include "tests/analysis/random_scripts.h"

#include <random>

#include "vetrasc/compiler.h"

namespace vetrasc {
namespace {

// Names of every kind, in the case they are declared or in another. The
// parameters are a, b, Sin, which hides the function of that spelling, and
// time, which Time hides.
constexpr const char* kReads[] = {"a", "b", "Sin", "Time", "elapsed", "Mat00", "mat12",
                                  "LevelOffsetX", "2", "0.5", "7.25", "1.", "3"};
constexpr const char* kTargets[] = {"a", "b", "Mat01", "MAT33", "Time", "levelOffsetZ"};
constexpr const char* kFunctions[] = {"sin", "Cos", "TAN", "SqrSin", "sqrcos", "DegToRad"};
constexpr const char* kOperators[] = {"+", "-", "*", "/", "%", "<", ">"};
// The comment carries its own line feed; without it, it would swallow the code written after the
// gap.
constexpr const char* kGaps[] = {"", " ", "  ", "\n", "\t", " # note\n", "\r\n", "\n\n\n"};

class Generator {
 public:
  explicit Generator(uint32_t seed) : random(seed) {}

  std::string Script() {
    std::string text = Gap() + "userparams" + Gap(true) + "a, b" + Gap() + "Sin time;" + Gap() +
                       "Input" + Gap(true) + "uv;" + Gap() + "OUTPUT TexCoord3;" + Gap() +
                       "BeginScript" + Gap(true);
    // Between none and seven statements. One that fails all twenty attempts is left out, and
    // `text` stays as it was.
    const size_t statements = Below(8);
    for (size_t i = 0; i < statements; ++i) {
      // A statement that breaks the script is tried again, differently.
      for (int attempt = 0; attempt < 20; ++attempt) {
        // Tried on the whole text so far, because a statement may close a parenthesis that an
        // earlier one left open.
        const std::string candidate = text + Statement() + Gap(true);
        if (Compile(candidate + "EndScript").succeeded) {
          text = candidate;
          break;
        }
      }
    }
    return text + "EndScript" + (Below(2) == 0 ? "\n" : " after the end\n");
  }

 private:
  // Both bounds are inclusive, hence n - 1; n must not be 0, which would wrap to the largest
  // size_t.
  size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); }

  template <size_t N>
  const char* Pick(const char* const (&words)[N]) {
    return words[Below(N)];
  }

  std::string Gap(bool needed = false) {
    const std::string gap = Pick(kGaps);
    return needed && gap.empty() ? " " : gap;
  }

  std::string Statement() {
    switch (Below(4)) {
      case 0:
        return Expression(3) + Gap() + ";";
      case 1:
        // The extra ")" closes what cases 5 and 6 of Expression leave open: "Cos(a = 2" becomes
        // "Cos(a = 2);".
        return Expression(3) + Gap() + ");";
      default:
        return Pick(kTargets) + Gap() + "=" + Gap() + Expression(3) + Gap() + ";";
    }
  }

  std::string Expression(int depth) {
    if (depth == 0) return Pick(kReads);
    // Drawn before the case is chosen, and dropped by the cases that don't use it. Only an
    // operator doubles the size, so depth 3 gives at most eight reads.
    const std::string inner = Expression(depth - 1);
    switch (Below(9)) {
      case 0:
      case 1:
        return inner + Gap() + Pick(kOperators) + Gap() + Expression(depth - 1);
      case 2:
        return "(" + Gap() + inner + Gap() + ")";
      case 3:
        return "-" + Gap() + (Below(2) == 0 ? Pick(kReads) : "(" + inner + ")");
      case 4:
        return Pick(kFunctions) + Gap() + "(" + inner + ")";
      case 5:  // an assignment in an argument, whose ")" the statement takes
        return Pick(kFunctions) + std::string("(") + Pick(kTargets) + " = " + inner;
      case 6:  // or in a group
        return "(" + std::string(Pick(kTargets)) + Gap() + "=" + Gap() + inner;
      default:
        return Pick(kReads);
    }
  }

  std::mt19937 random;
};

}  // namespace

std::vector<std::string> RandomScripts(uint32_t seed, size_t count) {
  Generator generator(seed);
  std::vector<std::string> scripts;
  while (scripts.size() < count) {
    std::string script = generator.Script();
    if (Compile(script).succeeded) scripts.push_back(std::move(script));
  }
  return scripts;
}

}  // namespace vetrasc
