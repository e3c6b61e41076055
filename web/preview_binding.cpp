// What the playground's preview calls: a compiled file loaded once, then drawn
// by the runtime's preview renderer for each frame's inputs.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "runtime/preview_renderer.h"
#include "vetrasc/runtime.h"

namespace {

// The inputs as the page passes them: Time, Elapsed, the 6 parameters and
// the 3 level offsets, in that order.
constexpr size_t kInputCount = 11;

vetrasc::Inputs InputsOf(const float* values) {
  vetrasc::Inputs inputs;
  inputs.time = values[0];
  inputs.elapsed = values[1];
  for (size_t i = 0; i < inputs.parameters.size(); ++i) inputs.parameters[i] = values[2 + i];
  for (size_t i = 0; i < inputs.levelOffset.size(); ++i) inputs.levelOffset[i] = values[8 + i];
  return inputs;
}

static_assert(2 + std::tuple_size_v<decltype(vetrasc::Inputs::parameters)> +
                  std::tuple_size_v<decltype(vetrasc::Inputs::levelOffset)> ==
              kInputCount);

}  // namespace

extern "C" {

/// The `size` bytes of a compiled file at `bytes`, loaded; null when they do
/// not load. The caller frees it with vetrasc_web_preview_free.
vetrasc::Program* vetrasc_web_preview_load(const unsigned char* bytes, size_t size) {
  vetrasc::ProgramLoad load = vetrasc::Program::Load(bytes, size);
  if (!load) return nullptr;
  return std::make_unique<vetrasc::Program>(std::move(*load.program)).release();
}

void vetrasc_web_preview_free(vetrasc::Program* program) {
  std::unique_ptr<vetrasc::Program> owned(program);
}

/// Draws `program` at the 11 `inputs` into `rgba`, `size` × `size` pixels of
/// 4 bytes; a size out of range draws nothing.
void vetrasc_web_preview_render(const vetrasc::Program* program, const float* inputs, size_t size,
                                uint8_t* rgba) {
  if (size == 0 || size > vetrasc::kMaxPreviewSize) return;
  vetrasc::RenderPreview(*program, InputsOf(inputs), size, rgba);
}

}  // extern "C"
