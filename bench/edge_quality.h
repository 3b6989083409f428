// What MSAA buys: the anti-aliasing error of the program's off-screen image, measured
// against the same frame rendered at 16 times the resolution and averaged down.
#pragma once

#include <ostream>

namespace bench {

struct EdgeError {
  float turnSeconds = 0.0f;
  // False when the driver could not make the reference target.
  bool measured = false;
  // Pixels whose 16 x 16 reference block holds both background and model samples.
  int mixedPixels = 0;
  // Root mean square difference over the mixed pixels, RGB in 0 to 1.
  double msaaOn = 0.0;
  double msaaOff = 0.0;
};

// The error of the model turned as at the given second of the animation.
EdgeError measureEdgeError(float turnSeconds);

// The mean of the turns that show an edge, with MSAA on (the render targets as they
// stand) and off; measured false when none could be measured.
struct MeanEdgeError {
  bool measured = false;
  double msaaOn = 0.0;
  double msaaOff = 0.0;
};
MeanEdgeError meanEdgeError();

// Measures a few turns and prints them as a table with their on/off ratios.
void printEdgeErrors(std::ostream& out);

}  // namespace bench
