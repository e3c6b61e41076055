// Compiles a good and a bad script through the C++ interface and prints what
// came out, for the package test to compare.
#include <cstdio>

#include "vetrasc/compiler.h"

int main() {
  const vetrasc::CompileResult good = vetrasc::Compile(
      "UserParams Speed; Input UV; Output TexCoord2;\n"
      "BeginScript Mat30 = Time * Speed; EndScript\n");
  std::printf("good: %d, %zu bytes, %zu statement\n", good.succeeded, good.bytes.size(),
              good.statements.size());
  const vetrasc::CompileResult bad = vetrasc::Compile("UserParams a;\nInput Foo;");
  for (const vetrasc::Diagnostic& diagnostic : bad.diagnostics) {
    std::printf("bad: Line %lld: %s\n", static_cast<long long>(diagnostic.line),
                diagnostic.message.c_str());
  }
  std::printf("version %s\n", vetrasc::Version());
  return good.succeeded && !bad.succeeded ? 0 : 1;
}
