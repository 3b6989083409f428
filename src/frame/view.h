// Where both renderers look from, as numbers: the off-screen view of the model and the
// window's view of the cube (the target's size is in app_state.h), each a projection and a
// model-view made of steps that fixed-function GL applies as calls and the shader renderer
// multiplies as matrices. Includes no GL, so every front end can share it.
#pragma once

#include <array>

#include "frame/model_turn.h"

// The off-screen view of the model.
inline constexpr double modelFieldOfViewDegrees = 60.0;
inline constexpr double modelNearDistance = 1.0;
inline constexpr double modelFarDistance = 100.0;
inline constexpr float modelDistance = 6.0f;
// Half the model's height: the model turns about the middle of its vertical extent.
inline constexpr float modelCentreHeight = 1.575f;

// The window's view of the cube.
inline constexpr double windowFieldOfViewDegrees = 60.0;
inline constexpr double windowNearDistance = 1.0;
inline constexpr double windowFarDistance = 1000.0;

// The window projection's aspect; a zero height leaves an empty viewport, where any
// finite aspect serves.
double windowAspect(int width, int height);

// One step of a model-view, as glTranslatef and glRotatef take it: a move by (x, y, z),
// or a turn of `degrees` about the unit axis (x, y, z). Steps apply in order, each in the
// frame the ones before it left.
struct ViewStep {
  enum class Kind { move, turn };
  Kind kind;
  float degrees;
  float x, y, z;
};

inline constexpr ViewStep moveBy(float x, float y, float z) {
  return {ViewStep::Kind::move, 0.0f, x, y, z};
}
inline constexpr ViewStep turnBy(float degrees, float x, float y, float z) {
  return {ViewStep::Kind::turn, degrees, x, y, z};
}

// The off-screen eye, 6 units in front of the model.
inline constexpr ViewStep offscreenEye = moveBy(0, 0, -modelDistance);

// The model's placement in front of that eye.
std::array<ViewStep, 4> modelPlacement(const ModelTurn& turn);

// The window's camera: back by the distance, then turned about x and y.
std::array<ViewStep, 3> cameraView(float distance, float angleXDegrees, float angleYDegrees);
