// The teapot drawn by the fixed-function pipeline, from the scene's tables.
#pragma once

// Sets the one golden material and draws the model from client arrays under the
// current matrices. Leaves both arrays disabled.
void drawModel();
