// The display callback, for whichever renderer start-up chose.
#pragma once

#include "frame/frame.h"

// The renderer onDisplay draws with: the fixed-function one unless start-up says otherwise.
void useRenderer(const FrameRenderer& renderer);

// The frame, then the screenshot when one is due, and the swap.
void onDisplay();
