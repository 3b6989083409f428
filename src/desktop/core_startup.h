// Start-up and callbacks of the shader renderer on the desktop: a GL 3.3 core-profile
// window running the same frame, the same report and the same keys and drags as the
// fixed-function program.
#pragma once

#include "desktop/startup.h"

// The whole start-up before the main loop, with the same options as startUp: the window
// with a 3.3 core context, the extension lookups, the shader renderer with its render
// targets, report and verdict, and the overlay font. Ends the process with status 1 after an
// "[ERROR] " line when the context cannot run the shader renderer.
void startUpCore(int argc, char** argv, const StartUpOptions& options = {});

// Escape, space and D as in the fixed-function program, applied by the renderer; M, N, C
// and Z of the anti-aliasing lab, space there switching half A between msaa and off.
void onKeyCore(unsigned char key, int x, int y);
// The arrow keys: the lab's loupe region, 4 texels a press.
void onSpecialKeyCore(int key, int x, int y);

// The lab's options (--aa, --compare, --loupe) applied after start-up. Ends the process
// after --aa list with status 0, or when a mode asked for is unavailable with a line
// saying why and status 2.
struct CommandLineOptions;
void applyLabOptions(const CommandLineOptions& options);
// Only the stored size: the renderer sets its viewport and projection every frame.
void onReshapeCore(int width, int height);

// Deletes the renderer's own objects while the context is current (the render targets go
// with releaseRenderTargets).
void releaseCoreRenderer();
