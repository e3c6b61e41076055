/*
 * Replaces the global operator new and delete, sending every form through one pair of functions
 * over malloc and free. A single file-wide counter decides whether an allocation is counted, made
 * or refused. ArmedCounter resets and arms that counter when constructed and disarms it when
 * destroyed; outside that span the operators simply allocate and release.
 */
#include "tests/support/allocation_counter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace vetrasc {
namespace {

// Allocation counting; only allocations made while armed count.
struct AllocationCounter {
  bool armed = false;
  uint64_t count = 0;      // allocations made while armed
  uint64_t live = 0;       // of those, not yet released
  uint64_t failAt = 0;     // the allocation that fails; 0 for none
  bool failed = false;     // failAt was reached
  bool failAfter = false;  // every allocation after failAt fails too
};
// Constant-initialized, so it is ready even for allocations made while other globals are being
// constructed.
AllocationCounter counter;

// Null when the armed counter says this allocation fails.
void* Allocate(std::size_t size, std::size_t alignment) {
  // The count goes up before the comparison, so allocations are numbered from 1 and a failAt of 0
  // matches none. With failAt 3 and failAfter, numbers 1 and 2 succeed, 3 matches and sets failed,
  // and 4 onwards fail because failed is set. Refused allocations are counted too.
  if (counter.armed &&
      (++counter.count == counter.failAt || (counter.failAfter && counter.failed))) {
    counter.failed = true;
    return nullptr;
  }
  void* block = nullptr;
  // The forms without an alignment pass 0 and take this branch, as malloc already aligns for
  // max_align_t.
  if (alignment <= alignof(std::max_align_t)) {
    // malloc(0) may return null, which would look like a failure, so an empty request asks for one
    // byte.
    block = std::malloc(size == 0 ? 1 : size);
  } else if (posix_memalign(&block, alignment, size == 0 ? 1 : size) != 0) {
    // posix_memalign reports failure by its return value and need not leave the pointer null.
    block = nullptr;
  }
  if (block != nullptr && counter.armed) ++counter.live;
  return block;
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
  void* block = Allocate(size, alignment);
  // Throws at once, without calling a new-handler.
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void Release(void* block) {
  if (block == nullptr) return;
  // A block from before arming can be released while armed, so the count stops at 0 instead of
  // wrapping around.
  if (counter.armed && counter.live > 0) --counter.live;
  // free accepts blocks from both malloc and posix_memalign, so the delete forms can ignore size
  // and alignment.
  std::free(block);
}

}  // namespace
}  // namespace vetrasc

// The replacements: every form of new and delete.
void* operator new(std::size_t size) {
  return vetrasc::AllocateOrThrow(size, 0);
}
void* operator new[](std::size_t size) {
  return vetrasc::AllocateOrThrow(size, 0);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // The nothrow forms hand the null on to the caller instead of throwing.
  return vetrasc::Allocate(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return vetrasc::Allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return vetrasc::AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return vetrasc::AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return vetrasc::Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return vetrasc::Allocate(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* block) noexcept {
  vetrasc::Release(block);
}
void operator delete[](void* block) noexcept {
  vetrasc::Release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  vetrasc::Release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  vetrasc::Release(block);
}
void operator delete(void* block, std::size_t) noexcept {
  vetrasc::Release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  vetrasc::Release(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
  vetrasc::Release(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
  vetrasc::Release(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
  vetrasc::Release(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
  vetrasc::Release(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  vetrasc::Release(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  vetrasc::Release(block);
}

namespace vetrasc {

ArmedCounter::ArmedCounter(uint64_t failAt, bool failAfter) {
  // Overwrites the whole shared state, so counting starts afresh; a second ArmedCounter made while
  // one lives would reset the first one's counts.
  counter = AllocationCounter{true, 0, 0, failAt, false, failAfter};
}

ArmedCounter::~ArmedCounter() {
  counter.armed = false;
}

bool ArmedCounter::Failed() const {
  // Stays false when fewer than failAt allocations were made.
  return counter.failed;
}

uint64_t ArmedCounter::Count() const {
  return counter.count;
}

uint64_t ArmedCounter::Live() const {
  return counter.live;
}

}  // namespace vetrasc
