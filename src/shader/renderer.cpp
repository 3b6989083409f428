// The model from shader_renderer; the off-screen pass, the cube and the texts from the lab.
#include "shader/renderer.h"

#include "shader/lab.h"
#include "shader/shader_renderer.h"

// The lab draws the plain program's frame until one of its options or keys shows it.
const FrameRenderer shaderRenderer = {drawModelWithShaders, drawLabCube, drawLabOverlays,
                                      renderLabOffscreen};
