// Transforming input vectors by an evaluated matrix into texture coordinates.
#ifndef VETRASC_RUNTIME_VERTEX_TRANSFORM_H_
#define VETRASC_RUNTIME_VERTEX_TRANSFORM_H_

#include <cstddef>
#include <cstdint>

namespace vetrasc {

/// The coordinates per vertex of output form `outputForm` (0-3): 2, 3, 2, 3.
size_t OutputSize(uint8_t outputForm);

/// The row vector (x, y, z, 1) of each of the `count` vertices at `in` times
/// the row-major `matrix`, each sum taken left to right, kept as output form
/// `outputForm` picks: TexCoord2 (x', y'), TexCoord3 (x', y', z'),
/// TexCoord3Proj (x'/z', y'/z'), TexCoord4Proj (x'/w', y'/w', z'/w'); every
/// NaN the quiet NaN.
void TransformVertices(uint8_t outputForm, const float* matrix, const float* in, size_t count,
                       float* out);

}  // namespace vetrasc

#endif  // VETRASC_RUNTIME_VERTEX_TRANSFORM_H_
