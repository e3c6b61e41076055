// Checks RoundedSin, RoundedCos and RoundedTan on all 2^32 floats against
// MPFR, on every core. MPFR costs about a microsecond an evaluation, so a
// filter settles most inputs first: the C library's double-precision value,
// within 2^-41 of the exact one (glibc's sin, cos and tan are within a few
// units in the last place of a double), decides the rounding whenever both
// ends of that interval round to the same float; MPFR is asked only for the
// rest. One input in 65536 goes to MPFR anyway, to check the filter itself.
//
// With --hard-cases, prints instead the magnitudes where the functions'
// own double result lies too close to a rounding boundary, with MPFR's
// results, as rows for the hard-case tables of runtime/rounded_trig.cpp.
#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "vocabulary/float_bits.h"
#include "runtime/rounded_trig.h"
#include "tests/support/mpfr_trig.h"

namespace vetrasc::bench {
namespace {

// Walks float bit patterns as integers, in blocks that a pool of threads draws from a shared
// counter. Each thread writes only to its own slot of a per-thread vector, and the slots are
// merged once the pool has joined. By default each result is compared bit for bit with the
// filter's float or MPFR's; the other mode collects, sorts and prints table rows. Run refuses to
// start either mode without a thread-safe MPFR, because the pool's threads call it at the same
// time.
constexpr uint32_t kQuietNan = 0x7fc00000;
constexpr uint32_t kInfinityBits = 0x7f800000;
constexpr uint64_t kBlockSize = uint64_t{1} << 16;
// Relative to the value. The interval is 2^-40 of the value wide and normal floats lie 2^-24 to
// 2^-23 of it apart, so roughly one result in 2^16 to 2^17 straddles a boundary and needs MPFR.
constexpr double kFilterError = 0x1p-41;
constexpr uint32_t kSpotCheckMask = 0xffff;

struct Function {
  const char* name;
  TrigFunction id;
  float (*rounded)(float);
  double (*library)(double);
};

// The double parameter makes each lambda call the double overload, and a lambda without captures
// converts to the plain function pointer.
constexpr Function kFunctions[] = {
    {"sin", TrigFunction::kSin, RoundedSin, [](double x) { return std::sin(x); }},
    {"cos", TrigFunction::kCos, RoundedCos, [](double x) { return std::cos(x); }},
    {"tan", TrigFunction::kTan, RoundedTan, [](double x) { return std::tan(x); }},
};

// Runs `work(first, end)` over [first, end) blocks of [begin, end) on every core.
void ForAllInputs(uint64_t begin, uint64_t end,
                  const std::function<void(unsigned, uint64_t, uint64_t)>& work) {
  // hardware_concurrency may return 0 when the count is unknown. The callers size their per-thread
  // vectors with this same expression, which keeps the index t in range.
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<uint64_t> next{begin};
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      // fetch_add returns the old value, so no two threads get the same block. The counter runs
      // past `end` before the threads stop, which for an end of 2^32 takes 64 bits: a 32-bit
      // counter would wrap to 0 and start over.
      for (uint64_t first; (first = next.fetch_add(kBlockSize)) < end;) {
        work(t, first, std::min(first + kBlockSize, end));
      }
    });
  }
  for (std::thread& thread : pool) thread.join();
}

struct Counts {
  uint64_t wrong = 0;
  uint64_t mpfrCalls = 0;
  uint64_t filterChecks = 0;
  uint64_t filterMisses = 0;
};

// The filter's float, or nothing when its interval straddles a boundary.
bool FilteredValue(const Function& function, float x, uint32_t& bits) {
  const double y = function.library(x);
  // fabs keeps `low` the lower end for a negative y too.
  const float low = static_cast<float>(y - std::fabs(y) * kFilterError);
  const float high = static_cast<float>(y + std::fabs(y) * kFilterError);
  bits = FloatBits(low);
  // Comparing bits tells the zeros apart: for a y of -0 the ends are -0 and +0, so MPFR decides
  // the sign. On false, `bits` holds only the low end's float and must not be used.
  return bits == FloatBits(high);
}

void CheckInput(const Function& function, uint32_t bits, Counts& counts) {
  const float x = FloatFromBits(bits);
  const uint32_t got = FloatBits(function.rounded(x));
  // Without the sign bit, patterns from 0x7f800000 up are the infinities and NaNs. Their result
  // must be exactly kQuietNan; another NaN counts as wrong.
  if ((bits & 0x7fffffff) >= kInfinityBits) {
    counts.wrong += got != kQuietNan;
    return;
  }
  uint32_t expected;
  const bool filtered = FilteredValue(function, x, expected);
  if (!filtered || (bits & kSpotCheckMask) == 0) {
    const uint32_t reference = FloatBits(MpfrTrig(function.id, x));
    ++counts.mpfrCalls;
    if (filtered) {
      // Compared before `expected` is replaced, and only where the filter gave an answer, since an
      // undecided interval says nothing about its error bound.
      ++counts.filterChecks;
      counts.filterMisses += expected != reference;
    }
    expected = reference;
  }
  if (got != expected) {
    ++counts.wrong;
    std::printf("  %s(%a) [0x%08" PRIx32 "]: 0x%08" PRIx32 ", not 0x%08" PRIx32 "\n", function.name,
                x, bits, got, expected);
  }
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool CheckFunction(const Function& function) {
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<Counts> perThread(threads);
  const auto start = std::chrono::steady_clock::now();
  ForAllInputs(0, uint64_t{1} << 32, [&](unsigned t, uint64_t first, uint64_t end) {
    // The loop variable has 64 bits because the last block ends at 2^32, which no 32-bit value
    // reaches.
    for (uint64_t bits = first; bits < end; ++bits) {
      CheckInput(function, static_cast<uint32_t>(bits), perThread[t]);
    }
  });
  Counts total;
  for (const Counts& counts : perThread) {
    total.wrong += counts.wrong;
    total.mpfrCalls += counts.mpfrCalls;
    total.filterChecks += counts.filterChecks;
    total.filterMisses += counts.filterMisses;
  }
  std::printf("%s: 4294967296 inputs, %" PRIu64 " wrong, %" PRIu64
              " MPFR calls, %.1f s"
              " (filter checked on %" PRIu64 ": %" PRIu64 " wrong)\n",
              function.name, total.wrong, total.mpfrCalls, SecondsSince(start), total.filterChecks,
              total.filterMisses);
  std::fflush(stdout);
  // A filter miss fails the function even with no wrong result, since inputs settled by the filter
  // alone are then in doubt.
  return total.wrong == 0 && total.filterMisses == 0;
}

struct HardCase {
  uint32_t magnitude;
  uint32_t result;
};

void PrintHardCases(const Function& function) {
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::vector<HardCase>> perThread(threads);
  // Covers the positive finite floats, from the smallest subnormal up to but not including
  // infinity. Magnitudes are enough because sine and tangent are odd and cosine is even.
  ForAllInputs(1, kInfinityBits, [&](unsigned t, uint64_t first, uint64_t end) {
    for (uint64_t bits = first; bits < end; ++bits) {
      const float x = FloatFromBits(static_cast<uint32_t>(bits));
      if (NearRoundingBoundary(function.id, x)) {
        perThread[t].push_back({static_cast<uint32_t>(bits), FloatBits(MpfrTrig(function.id, x))});
      }
    }
  });
  std::vector<HardCase> cases;
  for (const std::vector<HardCase>& found : perThread) {
    cases.insert(cases.end(), found.begin(), found.end());
  }
  // Which thread finds a case varies from run to run; sorting by magnitude makes the printed order
  // the same each time.
  std::sort(cases.begin(), cases.end(),
            [](const HardCase& a, const HardCase& b) { return a.magnitude < b.magnitude; });
  std::printf("%s: %zu hard cases\n", function.name, cases.size());
  for (const HardCase& hardCase : cases) {
    std::printf("    {0x%08" PRIx32 ", 0x%08" PRIx32 "},  // %s(%a) = %a\n", hardCase.magnitude,
                hardCase.result, function.name, FloatFromBits(hardCase.magnitude),
                FloatFromBits(hardCase.result));
  }
  std::fflush(stdout);
}

std::string CpuModel() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  constexpr std::string_view kKey = "model name";
  for (std::string line; std::getline(cpuinfo, line);) {
    const size_t colon = line.find(':');
    // Skips the colon and the space after it. Where /proc/cpuinfo cannot be opened, the loop ends
    // at once and the model is "unknown".
    if (line.starts_with(kKey) && colon != std::string::npos) return line.substr(colon + 2);
  }
  return "unknown";
}

void PrintMachine() {
  char date[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&now));
  std::printf("machine: %u threads, %s; %s; MPFR %s\n", std::thread::hardware_concurrency(),
              CpuModel().c_str(), date, mpfr_get_version());
}

int Usage(FILE* stream, int status) {
  std::fprintf(stream,
               "Usage: trig_exhaustive [--hard-cases]\n"
               "Checks RoundedSin, RoundedCos and RoundedTan on all 2^32 floats against MPFR.\n"
               "  --hard-cases  print the hard-case table rows instead\n"
               "  -h, --help    print this help\n");
  return status;
}

// Exit status: 0 when every check passes, or after printing help or hard cases; 1 for a failed
// check or an unsuitable MPFR; 2 for bad arguments.
int Run(int argc, char** argv) {
  const bool hardCases = argc == 2 && std::strcmp(argv[1], "--hard-cases") == 0;
  if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
    return Usage(stdout, 0);
  }
  if (argc > 2 || (argc == 2 && !hardCases)) {
    std::fprintf(stderr, "trig_exhaustive: unexpected argument '%s'\n", argv[argc - 1]);
    return Usage(stderr, 2);
  }
  if (!mpfr_buildopt_tls_p()) {
    std::fprintf(stderr, "trig_exhaustive: this MPFR is not thread-safe\n");
    return 1;
  }
  PrintMachine();
  bool right = true;
  for (const Function& function : kFunctions) {
    if (hardCases) {
      PrintHardCases(function);
    } else {
      // CheckFunction stands before && so that the remaining functions are still checked after one
      // has failed.
      right = CheckFunction(function) && right;
    }
  }
  return right ? 0 : 1;
}

}  // namespace
}  // namespace vetrasc::bench

int main(int argc, char** argv) {
  return vetrasc::bench::Run(argc, argv);
}
