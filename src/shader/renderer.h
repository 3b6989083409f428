// The shader renderer's parts of the frame, its texts included: the renderer of the
// core-profile program.
#pragma once

#include "frame/frame.h"

extern const FrameRenderer shaderRenderer;
