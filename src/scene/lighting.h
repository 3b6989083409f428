// The light and the one material of the scene. The fixed-function path hands these to
// GL; the shader path computes GL's lighting equation from the very same values.
#pragma once

#include <GL/gl.h>

// Light 0: w = 0 makes it directional, from the upper left front. It is given while the
// model-view matrix is the identity, so the direction is fixed in eye space.
struct LightParameters {
  GLfloat ambient[4];
  GLfloat diffuse[4];
  GLfloat specular[4];
  GLfloat position[4];
};
extern const LightParameters light0;

// GL's default light-model ambient, which the fixed-function path never changes.
extern const GLfloat globalAmbient[4];

extern const GLfloat modelShininess;
extern const GLfloat modelSpecular[4];
// Material and tracked colour alike, so the model looks the same with colour tracking off.
extern const GLfloat modelColour[4];
// The cube's tracked colour: its ambient and diffuse reflectance become white, so the
// texture shows in its own colours, shaded by the light.
extern const GLfloat cubeColour[4];
// GL's default emission, which the fixed-function path never changes.
extern const GLfloat materialEmission[4];
