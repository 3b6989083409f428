// The steps of both views, and the window's aspect.
#include "frame/view.h"

double windowAspect(int width, int height) {
  return height != 0 ? static_cast<double>(width) / height : 1.0;
}

std::array<ViewStep, 4> modelPlacement(const ModelTurn& turn) {
  // Moved down first, then turned: the model turns about the middle of its height.
  return {turnBy(turn.x, 1, 0, 0), turnBy(turn.y, 0, 1, 0), turnBy(turn.z, 0, 0, 1),
          moveBy(0, -modelCentreHeight, 0)};
}

std::array<ViewStep, 3> cameraView(float distance, float angleXDegrees, float angleYDegrees) {
  return {moveBy(0, 0, -distance), turnBy(angleXDegrees, 1, 0, 0), turnBy(angleYDegrees, 0, 1, 0)};
}
