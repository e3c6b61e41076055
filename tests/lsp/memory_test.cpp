// The server keeps only the diagnostics it publishes: opening a script far
// past the size limit, with a diagnostic for every byte of code that does not
// fit, costs at most twice the memory that compiling it as vetrasc does.
//
// Memory is counted through replacements of every form of the global
// operator new and delete, hence an executable of its own. They allocate with
// malloc and release with free, which the sanitizers still watch.
#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "compiler/compile.h"
#include "gtest/gtest.h"
#include "lsp/diagnostics.h"
#include "lsp/protocol.h"
#include "lsp/server.h"

namespace vetrasc {
namespace {

// Bytes held through operator new, and the most held at once, since Reset.
struct Usage {
  size_t live = 0;
  size_t peak = 0;
  void Reset() { peak = live; }
};
Usage usage;

void* Allocate(std::size_t size, std::size_t alignment) {
  void* block = nullptr;
  if (alignment <= alignof(std::max_align_t)) {
    block = std::malloc(size == 0 ? 1 : size);
  } else if (posix_memalign(&block, alignment, size == 0 ? 1 : size) != 0) {
    block = nullptr;
  }
  if (block != nullptr) {
    usage.live += malloc_usable_size(block);
    usage.peak = std::max(usage.peak, usage.live);
  }
  return block;
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
  void* block = Allocate(size, alignment);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void Release(void* block) {
  if (block == nullptr) return;
  usage.live -= malloc_usable_size(block);
  std::free(block);
}

}  // namespace
}  // namespace vetrasc

void* operator new(std::size_t size) {
  return vetrasc::AllocateOrThrow(size, 0);
}
void* operator new[](std::size_t size) {
  return vetrasc::AllocateOrThrow(size, 0);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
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

namespace vetrasc::lsp {
namespace {

// Counts what vetrasc would print, as vetrasc streams it.
class Counted final : public DiagnosticSink {
 public:
  void Report(int64_t, std::string_view, size_t, size_t) override { ++count; }
  uint64_t count = 0;
};

TEST(ServerMemoryTest, ScriptPastTheSizeLimitCostsNoMoreThanTwiceTheCompilersMemory) {
  std::string text = "UserParams a, b;\nInput UV;\nOutput TexCoord2;\nBeginScript\n";
  for (int i = 0; i < 100000; ++i) text += "Mat00 = a * b;\n";
  text += "EndScript\n";

  // vetrasc: the text, and the compilation, its diagnostics streamed.
  Counted printed;
  CompileOptions options;
  options.diagnostics = &printed;
  options.sourceMap = false;
  usage.Reset();
  const size_t before = usage.live;
  Compile(text, options);
  const size_t tool = text.size() + usage.peak - before;
  ASSERT_GT(printed.count, 100 * kMaxPublishedDiagnostics);

  // The server: the message, and opening the document.
  Server server([](const std::string&) {});
  server.HandleMessage(Serialize(
      {{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", Json::object()}}));
  const std::string open = Serialize(
      {{"jsonrpc", "2.0"},
       {"method", "textDocument/didOpen"},
       {"params", {{"textDocument", {{"uri", "file:///a.txt"}, {"version", 1}, {"text", text}}}}}});
  usage.Reset();
  const size_t opened = usage.live;
  server.HandleMessage(open);
  const size_t served = open.size() + usage.peak - opened;
  EXPECT_LE(served, 2 * tool) << "the server " << served << " bytes, the tool " << tool;
}

}  // namespace
}  // namespace vetrasc::lsp
