// A picture of what a script does: the preview texture (preview_texture.h)
// drawn through the program's matrix, as the playground shows it and
// vetrasc-run --image writes it. The same inputs give the same bytes on every
// platform: the renderer uses the evaluator's own functions, only IEEE
// arithmetic and square roots, and builds without fused multiply-adds.
//
// What the texture lies on follows the input source:
//
//   UV      a square facing the viewer that fills the picture: u from 0 at
//           the left edge to 1 at the right, v from 0 at the top to 1 at the
//           bottom, at the pixels' centres.
//   CS...   a sphere of radius 0.5 seen by a pinhole camera at the origin of
//           camera space (x right, y up, z away from the viewer), its centre
//           at (0, 0, 1.5); the tangent of half the field of view is 0.45. Each
//           pixel's ray gives the point it meets (CSPos), the sphere's unit
//           normal there (CSNormal) and the ray's unit direction reflected
//           about it (CSReflection), all in camera space.
//   WS...   the same sphere and camera, with the sphere's centre at the origin
//           of world space and the camera at (-0.72, 0.9, -0.96) looking at
//           it, down and to the side: camera x, y and z are the world
//           directions (0.8, 0, -0.6), (0.36, 0.8, 0.48) and (0.48, -0.6, 0.64).
//
// The sphere is lit by a light in the camera-space direction
// (-0.48, 0.6, -0.64): 0.25 + 0.75 × max(0, N · L) of the texel's colour;
// around it lies a plain background. The first two coordinates Transform
// gives (the projected forms divided) pick the texel, repeated in both
// directions, nearest the point; a coordinate that is not finite gives
// magenta.
#ifndef VETRASC_RUNTIME_PREVIEW_RENDERER_H_
#define VETRASC_RUNTIME_PREVIEW_RENDERER_H_

#include <cstddef>
#include <cstdint>

#include "vetrasc/runtime.h"

namespace vetrasc {

/// Bytes per pixel: red, green, blue and alpha, which is always 255.
inline constexpr size_t kPreviewChannels = 4;
/// The largest side of a preview, in pixels.
inline constexpr size_t kMaxPreviewSize = 4096;

/// Draws `program` evaluated once at `inputs` as a `size` × `size` picture
/// (`size` from 1 to kMaxPreviewSize) into `rgba`, size × size ×
/// kPreviewChannels bytes, the rows from the top, each from the left.
void RenderPreview(const Program& program, const Inputs& inputs, size_t size, uint8_t* rgba);

}  // namespace vetrasc

#endif  // VETRASC_RUNTIME_PREVIEW_RENDERER_H_
