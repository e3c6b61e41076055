// Every example script compiles into a well-formed compiled file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "format/compiled_file_verifier.h"
#include "tests/support/compile_helper.h"
#include "tests/support/file_contents.h"

namespace vetrasc {
namespace {

std::vector<std::filesystem::path> ExampleScripts() {
  std::vector<std::filesystem::path> scripts;
  // Looks at this directory only, not below it, and in no particular order.
  for (const auto& entry : std::filesystem::directory_iterator(VETRASC_EXAMPLES_DIR)) {
    if (entry.path().extension() == ".txt") scripts.push_back(entry.path());
  }
  return scripts;
}

TEST(ExamplesTest, EveryExampleCompilesToAWellFormedFile) {
  const std::vector<std::filesystem::path> scripts = ExampleScripts();
  // Without this check an empty directory would pass, as the loop would have nothing to test.
  ASSERT_FALSE(scripts.empty());
  for (const std::filesystem::path& script : scripts) {
    SCOPED_TRACE(script.filename().string());
    // A file without contents to return is compiled as empty text.
    const std::string text = FileContents(script).value_or("");
    const Compiled compiled = CompileText(text);
    // A failed compilation ends the test, since there is no file to verify; a verification failure
    // lets the remaining scripts run.
    ASSERT_TRUE(compiled.ok) << testing::PrintToString(compiled.diagnostics);
    std::string error;
    EXPECT_TRUE(VerifyCompiledFile(compiled.bytes.data(), compiled.bytes.size(), &error)) << error;
  }
}

}  // namespace
}  // namespace vetrasc
