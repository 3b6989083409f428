// Ten degrees a second about y, half and seven tenths of that about x and z.
#include "frame/model_turn.h"

namespace {
constexpr float degreesPerSecond = 10.0f;
}  // namespace

ModelTurn modelTurnAt(float seconds) {
  // Not reduced modulo 360: GL takes any angle.
  const float angle = seconds * degreesPerSecond;
  return {angle * 0.5f, angle, angle * 0.7f};
}
