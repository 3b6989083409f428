// The few 4 x 4 matrices the shader renderer needs, built as the fixed-function path's
// glRotatef, glTranslatef and gluPerspective build them, so both place things alike.
#pragma once

struct Matrix4 {
  float m[16];  // column-major, as glUniformMatrix4fv takes it untransposed
};

Matrix4 identityMatrix();
Matrix4 operator*(const Matrix4& left, const Matrix4& right);
Matrix4 translationMatrix(float x, float y, float z);
// A turn of `degrees` about the unit axis (x, y, z), counter-clockwise looking down it.
Matrix4 rotationMatrix(float degrees, float x, float y, float z);
Matrix4 perspectiveMatrix(double fieldOfViewDegrees, double aspect, double near, double far);
