// The two renderers side by side: CPU and GPU time per frame of the fixed-function
// renderer in the program's window and of the shader renderer in a GL 3.3 core window
// beside it, at 800 x 600 and 1920 x 1080.
#pragma once

#include <ostream>

namespace bench {

// Call with the program's window open and current; leaves it current again. Draws
// `frames` measured frames per renderer and size, MSAA on where usable.
void printRendererComparison(std::ostream& out, int frames);

}  // namespace bench
