// The keyboard, mouse, reshape and idle callbacks. They only change the application
// state and GL state; the next frame shows the effect.
//
//   Escape      quit (status 0)
//   space       MSAA on/off (prints "MSAA mode: N")
//   d, D        filled -> wireframe -> points -> filled
//   left drag   turn the cube, 1 degree per pixel
//   right drag  camera nearer (down) or farther (up), 0.2 units per pixel
#pragma once

void onKey(unsigned char key, int x, int y);
// The keys above for any renderer: applyMode, when not null, puts a new draw mode
// into effect (a renderer that reads the mode each frame needs none).
void handleKey(unsigned char key, void (*applyMode)(int mode));
void onMouseButton(int button, int buttonState, int x, int y);
void onMouseDrag(int x, int y);
void onReshape(int width, int height);
void onIdle();
