// The shader renderer's parts of the frame, its texts included; the core-profile program
// draws through the lab's (lab/lab.h), which adds its own to these.
#pragma once

#include "frame/frame.h"

extern const FrameRenderer shaderRenderer;
