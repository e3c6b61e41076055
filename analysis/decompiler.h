// The decompiler: a compiled file turned back into a script that compiles to
// exactly its bytes, in the formatter's style through the same printer. The
// header comes from the file; each statement is rebuilt from its
// instructions with the fewest parentheses the operators' precedence needs;
// each constant is the shortest literal that reads back to its float. Some
// of the file shows in no instruction, and bare statements, which emit no
// code, give it back: a constant the code never reads, or reads only after
// constants pooled later ("2;"), and a usage flag that no read by name
// explains ("Time;", or a parameter's name).
#ifndef VETRASC_ANALYSIS_DECOMPILER_H_
#define VETRASC_ANALYSIS_DECOMPILER_H_

#include <cstdint>
#include <span>
#include <string>

namespace vetrasc {

struct DecompileResult {
  bool rebuilt = false;
  std::string script;   // the script, when rebuilt
  std::string problem;  // otherwise why not
};

/// The script that compiles to `bytes`. A file the verifier rejects gets the
/// verifier's reason, "offset N: REASON"; a well-formed file that no script
/// compiles to names what cannot be expressed, mostly an instruction as the
/// verifier names one.
DecompileResult DecompileScript(std::span<const uint8_t> bytes);

}  // namespace vetrasc

#endif  // VETRASC_ANALYSIS_DECOMPILER_H_
