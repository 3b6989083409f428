// Matrix products and the transforms of the fixed-function pipeline, in single precision
// like the driver's own matrix stack.
#include "shader/matrix.h"

#include <cmath>

namespace {
constexpr double pi = 3.14159265358979323846;

// Columns are stored one after another, so row 0, column 3 is m[12]. The other functions go
// through these accessors and can be written in row and column terms.
float& at(Matrix4& matrix, int row, int column) { return matrix.m[column * 4 + row]; }
float at(const Matrix4& matrix, int row, int column) { return matrix.m[column * 4 + row]; }
}  // namespace

Matrix4 identityMatrix() {
  Matrix4 result{};
  for (int i = 0; i < 4; ++i) at(result, i, i) = 1.0f;
  return result;
}

// With column vectors the right-hand matrix acts first: translation * rotation turns a point and
// then moves it.
Matrix4 operator*(const Matrix4& left, const Matrix4& right) {
  Matrix4 result{};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += at(left, row, k) * at(right, k, column);
      at(result, row, column) = sum;
    }
  }
  return result;
}

Matrix4 translationMatrix(float x, float y, float z) {
  Matrix4 result = identityMatrix();
  at(result, 0, 3) = x;
  at(result, 1, 3) = y;
  at(result, 2, 3) = z;
  return result;
}

Matrix4 rotationMatrix(float degrees, float x, float y, float z) {
  // Sine and cosine in double, then rounded, as the driver computes them.
  const double radians = degrees * pi / 180.0;
  const auto s = static_cast<float>(std::sin(radians));
  const auto c = static_cast<float>(std::cos(radians));
  const float oneMinusC = 1.0f - c;
  // The upper 3 x 3 is the axis-angle formula, which assumes a unit axis; the length is not
  // normalised here. For 90 degrees about z, s is 1 and c is 0, so entry (0, 1) is -1 and (1, 0)
  // is 1, and the x axis turns onto y.
  Matrix4 result = identityMatrix();
  at(result, 0, 0) = x * x * oneMinusC + c;
  at(result, 0, 1) = x * y * oneMinusC - z * s;
  at(result, 0, 2) = x * z * oneMinusC + y * s;
  at(result, 1, 0) = y * x * oneMinusC + z * s;
  at(result, 1, 1) = y * y * oneMinusC + c;
  at(result, 1, 2) = y * z * oneMinusC - x * s;
  at(result, 2, 0) = z * x * oneMinusC - y * s;
  at(result, 2, 1) = z * y * oneMinusC + x * s;
  at(result, 2, 2) = z * z * oneMinusC + c;
  return result;
}

// Depth maps from -near to -1 and from -far to 1 after the division by w, which the last row sets
// to -z. With near 1 and far 3 the third row holds -2 and -3: z = -3 gives 3 over w = 3, or 1.
// Near and far must differ, and the aspect and the angle must not be 0.
Matrix4 perspectiveMatrix(double fieldOfViewDegrees, double aspect, double near, double far) {
  const double halfAngle = fieldOfViewDegrees / 2.0 * pi / 180.0;
  const double cotangent = std::cos(halfAngle) / std::sin(halfAngle);
  const double depth = far - near;
  Matrix4 result{};
  at(result, 0, 0) = static_cast<float>(cotangent / aspect);
  at(result, 1, 1) = static_cast<float>(cotangent);
  at(result, 2, 2) = static_cast<float>(-(far + near) / depth);
  at(result, 2, 3) = static_cast<float>(-2.0 * near * far / depth);
  at(result, 3, 2) = -1.0f;
  return result;
}
