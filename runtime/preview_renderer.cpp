#include "runtime/preview_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "format/compiled_format.h"
#include "runtime/preview_texture.h"

namespace vetrasc {
namespace {

struct Vector3 {
  float x = 0;
  float y = 0;
  float z = 0;
};

Vector3 Scaled(Vector3 v, float k) {
  return {v.x * k, v.y * k, v.z * k};
}

Vector3 Minus(Vector3 a, Vector3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// Summed left to right, as every sum here is, so that the bits never depend
// on the compiler's choices.
float Dot(Vector3 a, Vector3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A radius other than 1 makes a point's position differ from its normal by
// more than a shift, so that the CSPos and CSNormal (WSPos and WSNormal)
// previews differ.
constexpr float kRadius = 0.5f;
constexpr float kCentreZ = 1.5f;  // the centre is (0, 0, kCentreZ) in camera space
constexpr float kHalfViewTangent = 0.45f;
// World directions of the camera's x, y and z: the camera looks down on the
// world's origin, turned about the world's y.
constexpr Vector3 kCameraX{0.8f, 0, -0.6f};
constexpr Vector3 kCameraY{0.36f, 0.8f, 0.48f};
constexpr Vector3 kCameraZ{0.48f, -0.6f, 0.64f};
constexpr Vector3 kToLight{-0.48f, 0.6f, -0.64f};  // in camera space, of length 1
constexpr float kAmbient = 0.25f;
constexpr float kDiffuse = 0.75f;

constexpr Rgb kBackground{38, 41, 48};
constexpr Rgb kNotFinite{255, 0, 255};

Vector3 ToWorld(Vector3 v) {
  return {kCameraX.x * v.x + kCameraY.x * v.y + kCameraZ.x * v.z,
          kCameraX.y * v.x + kCameraY.y * v.y + kCameraZ.y * v.z,
          kCameraX.z * v.x + kCameraY.z * v.y + kCameraZ.z * v.z};
}

// The centre of pixel `index` of `size` along one side, from 0 to 1.
float PixelCentre(size_t index, size_t size) {
  return static_cast<float>(2 * index + 1) / static_cast<float>(2 * size);
}

// What one pixel shows: the input vector the script transforms, and how
// brightly it is lit; a light below 0 is the background.
struct SurfacePoint {
  Vector3 input;
  float light = 1;
};

// The sphere where the ray through the pixel at (x, y), each from -1 to 1
// with y up, meets it first.
SurfacePoint SpherePoint(InputSource source, float x, float y) {
  const Vector3 ray{x * kHalfViewTangent, y * kHalfViewTangent, 1};
  // |t ray - centre|² = radius², where ray · centre is kCentreZ.
  const float a = Dot(ray, ray);
  const float discriminant = kCentreZ * kCentreZ - a * (kCentreZ * kCentreZ - kRadius * kRadius);
  if (!(discriminant >= 0)) return {{}, -1};
  const float t = (kCentreZ - std::sqrt(discriminant)) / a;
  const Vector3 point = Scaled(ray, t);
  const Vector3 offset = Minus(point, {0, 0, kCentreZ});
  const Vector3 normal = Scaled(offset, 1 / kRadius);
  const Vector3 seen = Scaled(point, 1 / std::sqrt(Dot(point, point)));
  const Vector3 reflection = Minus(seen, Scaled(normal, 2 * Dot(normal, seen)));
  const float light = kAmbient + kDiffuse * std::max(0.0f, Dot(normal, kToLight));
  switch (source) {
    case InputSource::CSPos:
      return {point, light};
    case InputSource::CSNormal:
      return {normal, light};
    case InputSource::CSReflection:
      return {reflection, light};
    case InputSource::WSPos:
      return {ToWorld(offset), light};
    case InputSource::WSNormal:
      return {ToWorld(normal), light};
    default:
      return {ToWorld(reflection), light};
  }
}

SurfacePoint SurfaceAt(InputSource source, size_t column, size_t row, size_t size) {
  const float across = PixelCentre(column, size);
  const float down = PixelCentre(row, size);
  if (source == InputSource::UV) return {{across, down, 0}, 1};
  return SpherePoint(source, 2 * across - 1, 1 - 2 * down);
}

// The texel of coordinate `c`, the texture repeated: c's fraction of a
// repeat, in texels. A fraction that rounds to 1 is the last texel.
uint32_t Texel(float c) {
  const float fraction = c - std::floor(c);
  const auto texel = static_cast<uint32_t>(fraction * static_cast<float>(kPreviewTextureSize));
  return std::min(texel, kPreviewTextureSize - 1);
}

// Rounded half up: the value is never negative.
uint8_t Lit(uint8_t channel, float light) {
  return static_cast<uint8_t>(std::floor(static_cast<float>(channel) * light + 0.5f));
}

void WritePixel(const SurfacePoint& surface, const float* coordinates, uint8_t* pixel) {
  Rgb colour = kBackground;
  if (surface.light >= 0) {
    const float s = coordinates[0];
    const float t = coordinates[1];
    const Rgb texel = std::isfinite(s) && std::isfinite(t) ? PreviewTexel(Texel(s), Texel(t))
                                                           : kNotFinite;
    colour = {Lit(texel.r, surface.light), Lit(texel.g, surface.light),
              Lit(texel.b, surface.light)};
  }
  pixel[0] = colour.r;
  pixel[1] = colour.g;
  pixel[2] = colour.b;
  pixel[3] = 255;
}

// Pixels transformed at once, in buffers on the stack: drawing allocates
// nothing.
constexpr size_t kRun = 64;

}  // namespace

void RenderPreview(const Program& program, const Inputs& inputs, size_t size, uint8_t* rgba) {
  const Matrix matrix = program.Evaluate(inputs);
  const auto source = static_cast<InputSource>(program.InputSource());
  const size_t outputSize = program.OutputSize();
  std::array<SurfacePoint, kRun> surfaces;
  std::array<float, kRun * 3> in;
  std::array<float, kRun * 3> out;  // 2 or 3 coordinates each
  for (size_t row = 0; row < size; ++row) {
    for (size_t first = 0; first < size; first += kRun) {
      const size_t count = std::min(kRun, size - first);
      for (size_t i = 0; i < count; ++i) {
        surfaces[i] = SurfaceAt(source, first + i, row, size);
        in[3 * i] = surfaces[i].input.x;
        in[3 * i + 1] = surfaces[i].input.y;
        in[3 * i + 2] = surfaces[i].input.z;
      }
      program.Transform(matrix, in.data(), count, out.data());
      for (size_t i = 0; i < count; ++i) {
        WritePixel(surfaces[i], &out[outputSize * i],
                   rgba + ((row * size) + first + i) * kPreviewChannels);
      }
    }
  }
}

}  // namespace vetrasc
