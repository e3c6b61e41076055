// The compiler of include/vetrasc/compiler.h.
#include "vetrasc/compiler.h"

#include "compiler/compile.h"

namespace vetrasc {

CompileResult Compile(std::string_view text) {
  return Compile(text, CompileOptions{});
}

const char* Version() {
  return VETRASC_VERSION;
}

}  // namespace vetrasc
