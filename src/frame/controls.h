// What the keys and the pointer do to the application state, apart from any toolkit
// and any GL call: the desktop callbacks and the web page's handlers both come here.
#pragma once

// Space: MSAA on or off where the multisample framebuffer is complete; prints "MSAA mode: N" (N the
// sample count, 0 while off) either way.
void toggleMsaa();

// That line: the sample count while `on`, else 0.
void printMsaaMode(bool on);

// D: filled -> wireframe -> points -> filled. Only the state; a renderer applies it.
void cycleDrawMode();

enum class PointerButton { left, right, other };

// A button went down or up at window position (x, y), origin at the top left.
void pressPointer(PointerButton button, bool down, int x, int y);

// The pointer moved to (x, y) with buttons held: left turns the cube 1 degree per pixel,
// right moves the camera 0.2 units per pixel, nearer as the pointer goes down.
void dragPointer(int x, int y);
