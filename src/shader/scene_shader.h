// The one GLSL program of the shader renderer: GL's fixed-function lighting of one
// directional light, per vertex, and the texture modulated by the lit colour.
#pragma once

// Which GLSL the context takes; only the source's first lines differ.
enum class ShaderDialect {
  desktopCore,  // GL 3.3 core profile: "#version 330 core"
  es3,          // OpenGL ES 3.0 and WebGL2: "#version 300 es"
};

const char* shaderPrologue(ShaderDialect dialect);
extern const char* const sceneVertexShaderBody;
extern const char* const sceneFragmentShaderBody;

// Attribute locations, fixed in the source.
inline constexpr unsigned positionAttribute = 0;
inline constexpr unsigned normalAttribute = 1;
inline constexpr unsigned textureCoordinateAttribute = 2;
