// The model's turn over time.
#pragma once

// The degrees the model has turned about each axis after the given seconds.
struct ModelTurn {
  float x, y, z;
};
ModelTurn modelTurnAt(float seconds);
