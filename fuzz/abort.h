// How a fuzz target reports a broken rule: one line on standard error, then
// abort(), which libFuzzer records as a crash with the input that caused it.
#ifndef VETRASC_FUZZ_ABORT_H_
#define VETRASC_FUZZ_ABORT_H_

namespace vetrasc {

/// Prints the program's name and the printf-style message, then aborts.
[[noreturn]] __attribute__((format(printf, 1, 2))) void Abort(const char* format, ...);

}  // namespace vetrasc

#endif  // VETRASC_FUZZ_ABORT_H_
