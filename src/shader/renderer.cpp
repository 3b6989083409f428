// The model, the cube and the texts of the shader renderer.
#include "shader/renderer.h"

#include "shader/shader_renderer.h"
#include "shader/text_overlay.h"

const FrameRenderer shaderRenderer = {drawModelWithShaders, drawCubeWithShaders,
                                      drawOverlaysWithShaders};
