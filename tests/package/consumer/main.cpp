// Compiles a good and a bad script through the C++ interface and prints what
// came out, for the package test to compare. Built as C++17: the package
// asks for no more than its headers need.
#include <cstdio>
#include <string>

#include "vetrasc/compiler.h"
#include "vetrasc/listing.h"

static_assert(__cplusplus < 202002L, "the package raised the consumer past C++17");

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
  const std::string listing = vetrasc::FormatListing("good.kvb", good.bytes);
  std::printf("%s", listing.substr(0, listing.find('\n') + 1).c_str());
  const vetrasc::VerifyResult cut = vetrasc::Verify(good.bytes.data(), good.bytes.size() - 1);
  std::printf("verified %d, cut: %s at offset %zu\n", vetrasc::Verify(good.bytes).ok,
              cut.reason.c_str(), cut.offset);
  return good.succeeded && !bad.succeeded ? 0 : 1;
}
