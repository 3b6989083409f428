// One frame: the off-screen pass into the render texture, then the window pass.
#pragma once

// The display callback.
void onDisplay();

// The window's viewport and projection, from the stored window size.
void usePerspective();
