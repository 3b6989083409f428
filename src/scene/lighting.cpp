// The values of the light and the material, shared by both renderers.
#include "scene/lighting.h"

const LightParameters light0 = {
    {0.2f, 0.2f, 0.2f, 1.0f},
    {0.7f, 0.7f, 0.7f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},
    {-1.0f, 1.0f, 1.0f, 0.0f},
};

const GLfloat globalAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};

const GLfloat modelShininess = 15.0f;
const GLfloat modelSpecular[4] = {1.0f, 0.980392f, 0.549020f, 1.0f};
const GLfloat modelColour[4] = {0.929524f, 0.796542f, 0.178823f, 1.0f};
const GLfloat cubeColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const GLfloat materialEmission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
