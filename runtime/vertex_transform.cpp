// One loop per output form, so that the choice is made once per call.
#include "runtime/vertex_transform.h"

#include <cstring>

#include "format/compiled_format.h"
#include "runtime/quiet_nan.h"

namespace vetrasc {
namespace {

// Column `column` of the row vector (x, y, z, 1) times the matrix.
inline float Column(const float* m, int column, float x, float y, float z) {
  return x * m[column] + y * m[4 + column] + z * m[8 + column] + m[12 + column];
}

template <OutputForm kForm>
void TransformAll(const float* m, const float* in, size_t count, float* out) {
  for (size_t i = 0; i < count; ++i, in += 3) {
    const float x = in[0];
    const float y = in[1];
    const float z = in[2];
    const float u = Column(m, 0, x, y, z);
    const float v = Column(m, 1, x, y, z);
    if constexpr (kForm == OutputForm::TexCoord2) {
      out[0] = CanonicalNan(u);
      out[1] = CanonicalNan(v);
      out += 2;
    } else if constexpr (kForm == OutputForm::TexCoord3) {
      out[0] = CanonicalNan(u);
      out[1] = CanonicalNan(v);
      out[2] = CanonicalNan(Column(m, 2, x, y, z));
      out += 3;
    } else if constexpr (kForm == OutputForm::TexCoord3Proj) {
      const float depth = Column(m, 2, x, y, z);
      out[0] = CanonicalNan(u / depth);
      out[1] = CanonicalNan(v / depth);
      out += 2;
    } else {
      const float w = Column(m, 3, x, y, z);
      out[0] = CanonicalNan(u / w);
      out[1] = CanonicalNan(v / w);
      out[2] = CanonicalNan(Column(m, 2, x, y, z) / w);
      out += 3;
    }
  }
}

}  // namespace

size_t OutputSize(uint8_t outputForm) {
  switch (static_cast<OutputForm>(outputForm)) {
    case OutputForm::TexCoord3:
    case OutputForm::TexCoord4Proj:
      return 3;
    default:
      return 2;
  }
}

void TransformVertices(uint8_t outputForm, const float* matrix, const float* in, size_t count,
                       float* out) {
  // A copy of its own, which no store to `out` can change, stays in registers.
  float m[16];
  std::memcpy(m, matrix, sizeof m);
  switch (static_cast<OutputForm>(outputForm)) {
    case OutputForm::TexCoord2:
      return TransformAll<OutputForm::TexCoord2>(m, in, count, out);
    case OutputForm::TexCoord3:
      return TransformAll<OutputForm::TexCoord3>(m, in, count, out);
    case OutputForm::TexCoord3Proj:
      return TransformAll<OutputForm::TexCoord3Proj>(m, in, count, out);
    default:
      return TransformAll<OutputForm::TexCoord4Proj>(m, in, count, out);
  }
}

}  // namespace vetrasc
