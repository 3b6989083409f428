// The fixed-function GL state: what start-up sets once, the render texture, and what a
// draw mode changes.
#pragma once

// The state shared by both passes; ends with setUpLight().
void setUpGlState();
void setUpLight();

// The 256 x 256 texture that receives the off-screen image; made with or without FBOs.
void createRenderTexture();

// Puts draw mode `mode` into effect: its polygon mode, depth test and culling.
void applyDrawMode(int mode);
