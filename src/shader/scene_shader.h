// The one GLSL program of the shader renderer: GL's fixed-function lighting of one
// directional light, per vertex, and the texture modulated by the lit colour.
#pragma once

// Which GLSL the context takes; only the source's first lines differ.
enum class ShaderDialect {
  desktopCore,  // GL 3.3 core profile: "#version 330 core"
  es3,          // OpenGL ES 3.0 and WebGL2: "#version 300 es"
};

const char* shaderPrologue(ShaderDialect dialect);

// sRGB's transfer functions, encoded (0 to 1) to linear light and back, for the shaders
// that read or write in linear light. A literal, so that a shader's body can begin with it.
#define SRGB_TRANSFER_GLSL                                                              \
  "vec3 srgbDecoded(vec3 c) {\n"                                                        \
  "  return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(0.04045, c));\n"    \
  "}\n"                                                                                \
  "vec3 srgbEncoded(vec3 c) {\n"                                                        \
  "  return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, c));\n" \
  "}\n"

extern const char* const sceneVertexShaderBody;
extern const char* const sceneFragmentShaderBody;
// The prologue of the scene's fragment shader shaded once a sample on OpenGL ES 3.0 and
// WebGL 2 with GL_OES_sample_variables: a shader that reads gl_SampleID runs per sample.
extern const char* const perSampleEs3FragmentPrologue;

// Attribute locations, fixed in the source.
inline constexpr unsigned positionAttribute = 0;
inline constexpr unsigned normalAttribute = 1;
inline constexpr unsigned textureCoordinateAttribute = 2;
