// The model and the cube from shader_renderer, the texts from text_overlay.
#include "shader/renderer.h"

#include "shader/shader_renderer.h"
#include "shader/text_overlay.h"

const FrameRenderer shaderRenderer = {drawModelWithShaders, drawCubeWithShaders,
                                      drawOverlaysWithShaders};
