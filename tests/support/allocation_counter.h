// Counting and failing allocations: linking allocation_counter.cpp replaces
// the global operator new and delete with ones that count each allocation
// made while an ArmedCounter lives and can make one of them, or every one
// from it on, fail. For the tests of behaviour when memory runs out and of
// code that must not allocate; a program links it alone, as it replaces the
// operators for the whole program.
//
// Under AddressSanitizer the replacements still take the place of the
// runtime's own operator new (a test fails if they see no allocation). They
// allocate with malloc and release with free, which the sanitizers intercept,
// so AddressSanitizer still watches every block and LeakSanitizer still finds
// every leak; only the runtime's new/delete mismatch check is lost here.
#ifndef VETRASC_TESTS_SUPPORT_ALLOCATION_COUNTER_H_
#define VETRASC_TESTS_SUPPORT_ALLOCATION_COUNTER_H_

#include <cstdint>

namespace vetrasc {

/// Arms the counter for its lifetime; `failAt` 0 only counts. With
/// `failAfter`, memory runs out for good at `failAt`.
class ArmedCounter {
 public:
  explicit ArmedCounter(uint64_t failAt, bool failAfter = false);
  ~ArmedCounter();
  ArmedCounter(const ArmedCounter&) = delete;
  ArmedCounter& operator=(const ArmedCounter&) = delete;

  bool Failed() const;
  uint64_t Count() const;
  uint64_t Live() const;
};

}  // namespace vetrasc

#endif  // VETRASC_TESTS_SUPPORT_ALLOCATION_COUNTER_H_
