// The shader renderer's objects and its two passes.
#include "shader/shader_renderer.h"

#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <utility>
#include <vector>

#include "frame/app_state.h"
#include "frame/draw_modes.h"
#include "frame/render_targets.h"
#include "frame/view.h"
#include "gl/capability.h"
#include "gl/extension_entry_points.h"
#include "gl/shader_entry_points.h"
#include "scene/cube_faces.h"
#include "scene/lighting.h"
#include "scene/model.h"
#include "shader/shader_program.h"

namespace {

struct Uniforms {
  GLint modelView, projection;
  GLint materialColour, materialSpecular, materialEmission, materialShininess;
  GLint sceneAmbient, lightAmbient, lightDiffuse, lightSpecular, lightDirection, halfVector;
  GLint renderTexture, textured;
  GLint pointSize;
  GLint linearLight;
  GLint look, detailTexture, detailScale;
};

// One drawable thing: triangles from a vertex array, its edges from a second one that
// shares the vertex buffers with a line index buffer, and its vertices as points.
struct Mesh {
  GLuint triangles = 0;  // also draws the points
  GLuint lines = 0;
  GLsizei lineIndexCount = 0;
  GLsizei vertexCount = 0;
  GLuint vertexBuffers[2] = {};    // positions and normals, or one interleaved buffer
  GLuint triangleIndexBuffer = 0;  // none where the triangles come in order
  GLuint lineIndexBuffer = 0;
};

struct ShaderScene {
  ShaderDialect dialect = ShaderDialect::desktopCore;
  GLuint program = 0;
  Uniforms uniforms{};
  Mesh model;
  Mesh cube;
  PrimitiveSizeLimits limits;
  // The render targets createShaderRenderer was handed and made.
  RenderTargets* targets = nullptr;
  // The textured look's checker, made by prepareModelLooks.
  GLuint detailTexture = 0;
  // ES only: the same program shaded once a sample (preparePerSampleShading), and its
  // uniforms; swapped with program and uniforms while a pass shades every sample.
  GLuint otherProgram = 0;
  Uniforms otherUniforms{};
  bool perSample = false;
};

// The textured look's unit; unit 0 is the render texture's.
constexpr GLint detailTextureUnit = 1;
constexpr GLsizei detailTextureSize = 64;
// Checks of about a pixel at the teapot's size in the 256 x 256 image: finer than one
// sample a pixel can follow.
constexpr float detailChecksPerUnit = 36.0f;

ShaderScene scene;

// Wireframe and points draw what GL's polygon modes draw, which ES lacks: every edge of
// every triangle, strip diagonals included, and every vertex.
void appendTriangleEdges(std::vector<GLushort>& lines, GLushort a, GLushort b, GLushort c) {
  // Three index pairs for GL_LINES. An edge shared by two triangles is listed twice: a strip of
  // four indices gives triangles 0 1 2 and 1 2 3, so 12 line indices with edge 1-2 in both.
  lines.insert(lines.end(), {a, b, b, c, c, a});
}

std::vector<GLushort> modelLineIndices() {
  std::vector<GLushort> lines;
  // modelDraws describes consecutive runs of modelIndices, so the pointer moves on by each run's
  // count. drawMesh walks the same table in the same order, and the two must agree for the
  // wireframe to match the filled model.
  const GLushort* indices = modelIndices;
  for (std::size_t draw = 0; draw < modelDrawCount; ++draw) {
    const GLsizei count = modelDraws[draw].count;
    if (modelDraws[draw].mode == GL_TRIANGLES) {
      // The bound skips an incomplete last triangle, as GL does: a count of 7 uses i = 0 and 3 and
      // leaves the seventh index out.
      for (GLsizei i = 0; i + 2 < count; i += 3) {
        appendTriangleEdges(lines, indices[i], indices[i + 1], indices[i + 2]);
      }
    } else {
      // Any mode other than GL_TRIANGLES is taken as a strip, where each index after the second
      // completes a triangle: 5 indices give 3. The strip's alternating winding needs no care,
      // since lines have no facing.
      for (GLsizei i = 0; i + 2 < count; ++i) {
        appendTriangleEdges(lines, indices[i], indices[i + 1], indices[i + 2]);
      }
    }
    indices += count;
  }
  return lines;
}

// One interleaved vertex of eight floats, 32 bytes: the position at byte 0, the normal at 12, the
// texture coordinate at 24. buildCubeMesh takes stride and offsets from this struct, so a new
// field needs no change to the existing attributes.
struct CubeVertex {
  GLfloat position[3];
  GLfloat normal[3];
  GLfloat textureCoordinate[2];
};

// Corners are written out for each triangle instead of being shared, so every vertex carries its
// own face's normal. Each run of three is one triangle, in the order that glDrawArrays and the
// edge list in buildCubeMesh expect.
std::vector<CubeVertex> cubeVertices() {
  std::vector<CubeVertex> vertices;
  for (const CubeFace& face : cubeFaces) {
    for (int index : cubeTriangleCorners) {
      const CubeCorner& corner = face.corners[index];
      vertices.push_back(
          {{corner.x, corner.y, corner.z}, {face.nx, face.ny, face.nz}, {corner.s, corner.t}});
    }
  }
  return vertices;
}

// `count` is in elements, not bytes or vertices. The buffer stays bound to `target` on return, and
// for GL_ELEMENT_ARRAY_BUFFER that binding goes into the vertex array bound at the time.
template <typename Element>
GLuint makeBuffer(GLenum target, const Element* data, std::size_t count) {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  GLuint buffer = 0;
  gl.glGenBuffers(1, &buffer);
  gl.glBindBuffer(target, buffer);
  gl.glBufferData(target, static_cast<GLsizeiptr>(count * sizeof(Element)), data, GL_STATIC_DRAW);
  return buffer;
}

// The pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment, so the right buffer
// and the vertex array must be bound first. A stride of 0 means tightly packed: three floats then
// lie 12 bytes apart.
void attribute(GLuint location, GLint size, GLsizei stride, std::size_t offset) {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  gl.glEnableVertexAttribArray(location);
  gl.glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<const void*>(offset));
}

// A vertex array: `describe` binds the vertex buffers and sets the attributes; the index
// buffer is made while the array is bound, which records it.
template <typename Describe, typename Index>
GLuint makeVertexArray(Describe describe, GLuint& indexBuffer, const Index* indices,
                       std::size_t indexCount) {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  GLuint array = 0;
  gl.glGenVertexArrays(1, &array);
  gl.glBindVertexArray(array);
  describe();
  // Without indices `indexBuffer` keeps the caller's value, which is 0 for a new Mesh.
  if (indices != nullptr) indexBuffer = makeBuffer(GL_ELEMENT_ARRAY_BUFFER, indices, indexCount);
  // The vertex array is unbound first, so that no later index buffer binding changes it. Unbinding
  // GL_ARRAY_BUFFER loses nothing, as the attributes already hold their buffers.
  gl.glBindVertexArray(0);
  gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
  return array;
}

void buildModelMesh() {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  Mesh& mesh = scene.model;
  const std::vector<GLushort> lines = modelLineIndices();
  // The count is in floats, three to a vertex.
  mesh.vertexBuffers[0] = makeBuffer(GL_ARRAY_BUFFER, modelPositions, 3 * modelVertexCount);
  mesh.vertexBuffers[1] = makeBuffer(GL_ARRAY_BUFFER, modelNormals, 3 * modelVertexCount);
  // Run once for each of the two vertex arrays, so that both read the same buffers and the
  // vertices are stored once. The buffers must therefore exist before makeVertexArray is called.
  const auto describe = [&] {
    gl.glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffers[0]);
    attribute(positionAttribute, 3, 0, 0);
    gl.glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffers[1]);
    attribute(normalAttribute, 3, 0, 0);
  };
  mesh.triangles =
      makeVertexArray(describe, mesh.triangleIndexBuffer, modelIndices, modelIndexCount);
  mesh.lines = makeVertexArray(describe, mesh.lineIndexBuffer, lines.data(), lines.size());
  mesh.lineIndexCount = static_cast<GLsizei>(lines.size());
  mesh.vertexCount = static_cast<GLsizei>(modelVertexCount);
}

void buildCubeMesh() {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  Mesh& mesh = scene.cube;
  const std::vector<CubeVertex> vertices = cubeVertices();
  std::vector<GLushort> lines;
  for (std::size_t first = 0; first < vertices.size(); first += 3) {
    const auto a = static_cast<GLushort>(first);
    appendTriangleEdges(lines, a, static_cast<GLushort>(a + 1), static_cast<GLushort>(a + 2));
  }
  mesh.vertexBuffers[0] = makeBuffer(GL_ARRAY_BUFFER, vertices.data(), vertices.size());
  const auto describe = [&] {
    constexpr auto stride = static_cast<GLsizei>(sizeof(CubeVertex));
    gl.glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffers[0]);
    attribute(positionAttribute, 3, stride, offsetof(CubeVertex, position));
    attribute(normalAttribute, 3, stride, offsetof(CubeVertex, normal));
    attribute(textureCoordinateAttribute, 2, stride, offsetof(CubeVertex, textureCoordinate));
  };
  // The cast gives the template its index type, which a bare nullptr could not. The cube's
  // triangles then have no index buffer, and drawMesh must draw them with glDrawArrays.
  mesh.triangles =
      makeVertexArray(describe, mesh.triangleIndexBuffer, static_cast<GLushort*>(nullptr), 0);
  mesh.lines = makeVertexArray(describe, mesh.lineIndexBuffer, lines.data(), lines.size());
  mesh.lineIndexCount = static_cast<GLsizei>(lines.size());
  mesh.vertexCount = static_cast<GLsizei>(vertices.size());
}

// The mesh is const, so its names are not cleared here; releaseShaderRenderer does that by
// resetting the whole scene.
void releaseMesh(const Mesh& mesh) {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  const GLuint arrays[] = {mesh.triangles, mesh.lines};
  gl.glDeleteVertexArrays(2, arrays);
  // Names of 0 are ignored.
  const GLuint buffers[] = {mesh.vertexBuffers[0], mesh.vertexBuffers[1], mesh.triangleIndexBuffer,
                            mesh.lineIndexBuffer};
  gl.glDeleteBuffers(4, buffers);
}

bool buildProgram(const char* fragmentPrologue = nullptr) {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  const ShaderProgramNames names = {"vertex shader", "fragment shader", "scene's shader program"};
  scene.program =
      fragmentPrologue == nullptr
          ? buildShaderProgram(scene.dialect, sceneVertexShaderBody, sceneFragmentShaderBody, names)
          : buildShaderProgram(scene.dialect, sceneVertexShaderBody, fragmentPrologue,
                               sceneFragmentShaderBody, names);
  if (scene.program == 0) return false;

  const auto location = [&](const char* name) {
    return gl.glGetUniformLocation(scene.program, name);
  };
  Uniforms& u = scene.uniforms;
  u.modelView = location("modelView");
  u.projection = location("projection");
  u.materialColour = location("materialColour");
  u.materialSpecular = location("materialSpecular");
  u.materialEmission = location("materialEmission");
  u.materialShininess = location("materialShininess");
  u.sceneAmbient = location("sceneAmbient");
  u.lightAmbient = location("lightAmbient");
  u.lightDiffuse = location("lightDiffuse");
  u.lightSpecular = location("lightSpecular");
  u.lightDirection = location("lightDirection");
  u.halfVector = location("halfVector");
  u.renderTexture = location("renderTexture");
  u.textured = location("textured");
  u.pointSize = location("pointSize");
  u.linearLight = location("linearLight");
  u.look = location("look");
  u.detailTexture = location("detailTexture");
  u.detailScale = location("detailScale");
  return true;
}

// Scales the vector in place to length 1: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). The
// length is a divisor, so the vector must not be zero.
void normalise(GLfloat* vector) {
  const float length =
      std::sqrt(vector[0] * vector[0] + vector[1] * vector[1] + vector[2] * vector[2]);
  for (int i = 0; i < 3; ++i) vector[i] /= length;
}

// The light and the parts of the material that never change, once.
void setConstantUniforms() {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  const Uniforms& u = scene.uniforms;
  gl.glUseProgram(scene.program);
  gl.glUniform4fv(u.materialSpecular, 1, modelSpecular);
  gl.glUniform4fv(u.materialEmission, 1, materialEmission);
  gl.glUniform1f(u.materialShininess, modelShininess);
  gl.glUniform4fv(u.sceneAmbient, 1, globalAmbient);
  gl.glUniform4fv(u.lightAmbient, 1, light0.ambient);
  gl.glUniform4fv(u.lightDiffuse, 1, light0.diffuse);
  gl.glUniform4fv(u.lightSpecular, 1, light0.specular);
  // A directional light: GL normalises its direction and takes the half vector between
  // it and the viewer's fixed direction (0, 0, 1), there being no local viewer.
  GLfloat direction[3] = {light0.position[0], light0.position[1], light0.position[2]};
  normalise(direction);
  GLfloat half[3] = {direction[0], direction[1], direction[2] + 1.0f};
  normalise(half);
  gl.glUniform3fv(u.lightDirection, 1, direction);
  gl.glUniform3fv(u.halfVector, 1, half);
  gl.glUniform1i(u.renderTexture, 0);
  gl.glUniform1i(u.detailTexture, detailTextureUnit);
  gl.glUniform1f(u.detailScale, detailChecksPerUnit / static_cast<float>(detailTextureSize));
  gl.glUseProgram(0);
}

// The driver's ranges of line widths and point sizes, their upper ends.
PrimitiveSizeLimits readPrimitiveSizeLimits(ShaderDialect dialect) {
  PrimitiveSizeLimits limits;
  GLfloat range[2] = {1.0f, 1.0f};
  glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, range);
  limits.widestLine = range[1];
  if (dialect == ShaderDialect::desktopCore) {
    GLint flags = 0;
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    if ((flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT) != 0) limits.widestLine = 1.0f;
    // A core profile has no aliased point range; its point size range is that.
    glGetFloatv(GL_POINT_SIZE_RANGE, range);
  } else {
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, range);
  }
  limits.largestPoint = range[1];
  limits.widestLine = std::max(limits.widestLine, 1.0f);
  limits.largestPoint = std::max(limits.largestPoint, 1.0f);
  return limits;
}

// Triangles, their edges or their vertices, after the draw mode; depth test and culling
// follow it too. Lines and points are `weight` pixels wide, within the driver's limits.
void drawMesh(const Mesh& mesh, bool stripTable, float weight = 1.0f) {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  const DrawModeInfo& mode = drawModes[appState.drawMode];
  setEnabled(GL_DEPTH_TEST, mode.depthTestAndCulling);
  setEnabled(GL_CULL_FACE, mode.depthTestAndCulling);
  if (mode.drawnAs == DrawnAs::edges) {
    const float width = std::min(weight, scene.limits.widestLine);
    if (width != 1.0f) glLineWidth(width);
    gl.glBindVertexArray(mesh.lines);
    glDrawElements(GL_LINES, mesh.lineIndexCount, GL_UNSIGNED_SHORT, nullptr);
    if (width != 1.0f) glLineWidth(1.0f);
  } else if (mode.drawnAs == DrawnAs::vertices) {
    gl.glUniform1f(scene.uniforms.pointSize, std::min(weight, scene.limits.largestPoint));
    gl.glBindVertexArray(mesh.triangles);
    glDrawArrays(GL_POINTS, 0, mesh.vertexCount);
  } else if (stripTable) {
    gl.glBindVertexArray(mesh.triangles);
    std::size_t first = 0;
    for (std::size_t draw = 0; draw < modelDrawCount; ++draw) {
      glDrawElements(modelDraws[draw].mode, modelDraws[draw].count, GL_UNSIGNED_SHORT,
                     reinterpret_cast<const void*>(first * sizeof(GLushort)));
      first += static_cast<std::size_t>(modelDraws[draw].count);
    }
  } else {
    gl.glBindVertexArray(mesh.triangles);
    glDrawArrays(GL_TRIANGLES, 0, mesh.vertexCount);
  }
  gl.glBindVertexArray(0);
}

// The matrices are built as the fixed-function path's glTranslatef, glRotatef and
// gluPerspective build them, so that both place things alike: products in single precision
// like the driver's matrix stack; a turn's sine and cosine, and the projection, in double
// and then rounded.
glm::mat4 rotated(const glm::mat4& matrix, float degrees, const glm::vec3& axis) {
  // glm::rotate takes radians and normalises the axis itself, so the axis need not have unit
  // length. The turn is multiplied on the right, so it acts on a vertex before the steps already
  // in `matrix`.
  const double radians = double{degrees} * glm::pi<double>() / 180.0;
  const glm::dmat4 turn = glm::rotate(glm::dmat4(1.0), radians, glm::dvec3(axis));
  return matrix * glm::mat4(turn);
}

// `matrix` followed by one step of a view, as glTranslatef and glRotatef apply it.
glm::mat4 applied(const glm::mat4& matrix, const ViewStep& step) {
  // The same three numbers are an offset for a move and the axis for a turn.
  const glm::vec3 vector(step.x, step.y, step.z);
  return step.kind == ViewStep::Kind::move ? glm::translate(matrix, vector)
                                           : rotated(matrix, step.degrees, vector);
}

// The field of view is the vertical one, in degrees, and `aspect` is width over height. Rounding
// to float happens once, on the finished matrix.
glm::mat4 perspectiveMatrix(double fieldOfViewDegrees, double aspect, double nearDistance,
                            double farDistance) {
  return glm::mat4(
      glm::perspective(glm::radians(fieldOfViewDegrees), aspect, nearDistance, farDistance));
}

// The glUniform calls write to the program in use, so the caller must have scene.program bound.
// GL_FALSE means no transposing: glm stores its matrices by column, as GL reads them.
void useMatrices(const glm::mat4& projection, const glm::mat4& modelView) {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  gl.glUniformMatrix4fv(scene.uniforms.projection, 1, GL_FALSE, glm::value_ptr(projection));
  gl.glUniformMatrix4fv(scene.uniforms.modelView, 1, GL_FALSE, glm::value_ptr(modelView));
}

glm::vec2 jitter(0.0f);

glm::mat4 offscreenProjection() {
  return perspectiveMatrix(modelFieldOfViewDegrees, 1.0, modelNearDistance, modelFarDistance);
}

glm::mat4 offscreenModelView(const ModelTurn& turn) {
  glm::mat4 modelView = applied(glm::mat4(1.0f), offscreenEye);
  for (const ViewStep& step : modelPlacement(turn)) modelView = applied(modelView, step);
  return modelView;
}

}  // namespace

void setOffscreenJitter(float x, float y) { jitter = glm::vec2(x, y); }

void offscreenJitter(float& x, float& y) {
  x = jitter.x;
  y = jitter.y;
}

void useOffscreenJitter(GLint location) {
  shaderEntryPoints.glUniform2f(location, jitter.x, jitter.y);
}

void offscreenClipFromModel(const ModelTurn& turn, float matrix[16]) {
  const glm::mat4 clipFromModel = offscreenProjection() * offscreenModelView(turn);
  const float* values = glm::value_ptr(clipFromModel);
  for (int i = 0; i < 16; ++i) matrix[i] = values[i];
}

RenderTargetFormats renderTargetFormats(ShaderDialect dialect) {
  return dialect == ShaderDialect::es3 ? es3RenderTargetFormats : desktopRenderTargetFormats;
}

bool createShaderRenderer(ShaderDialect dialect, RenderTargets& targets) {
  scene.dialect = dialect;
  scene.targets = &targets;
  if (!buildProgram()) return false;
  setConstantUniforms();
  buildModelMesh();
  buildCubeMesh();
  glDepthFunc(GL_LEQUAL);
  scene.limits = readPrimitiveSizeLimits(dialect);
  // The vertex shader sizes the points; ES always lets it.
  if (dialect == ShaderDialect::desktopCore) glEnable(GL_PROGRAM_POINT_SIZE);
  // Core profiles and ES have no GL_GENERATE_MIPMAP: the mipmaps come after each pass.
  makeRenderTexture(targets, /*generateMipmapsOnUpload=*/false);
  createRenderTargets(targets, renderTargetFormats(dialect));
  return true;
}

const RenderTargets& shaderRendererTargets() { return *scene.targets; }

void drawModelWithShaders(GLuint framebuffer, const ModelTurn& turn) {
  drawModelWithShadersAtSize(framebuffer, turn, renderTargetSize);
}

void drawModelWithShadersAtSize(GLuint framebuffer, const ModelTurn& turn, GLsizei size,
                                ModelLook look) {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  const ShaderEntryPoints& gl = shaderEntryPoints;

  fbo.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, size, size);
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  gl.glUseProgram(scene.program);
  // The shift moves clip x and y by jitter * w: the image by jitter in normalised units.
  const glm::mat4 shift = glm::translate(glm::mat4(1.0f), glm::vec3(jitter, 0.0f));
  useMatrices(shift * offscreenProjection(), offscreenModelView(turn));
  gl.glUniform4fv(scene.uniforms.materialColour, 1, modelColour);
  gl.glUniform1i(scene.uniforms.textured, 0);
  if (look != ModelLook::plain) gl.glUniform1i(scene.uniforms.look, static_cast<GLint>(look));
  if (look == ModelLook::textured) {
    // Bound for each pass: other passes (the lab's taa) use the unit too.
    gl.glActiveTexture(GL_TEXTURE0 + detailTextureUnit);
    glBindTexture(GL_TEXTURE_2D, scene.detailTexture);
    gl.glActiveTexture(GL_TEXTURE0);
  }
  drawMesh(scene.model, true, static_cast<float>(size) / static_cast<float>(renderTargetSize));
  if (look != ModelLook::plain) gl.glUniform1i(scene.uniforms.look, 0);
  gl.glUseProgram(0);
}

// Clears whichever framebuffer is bound; it binds none itself, so the window's must be bound
// before the call.
void clearWindowWithShaders() {
  const AppState& state = appState;
  glViewport(0, 0, state.windowWidth, state.windowHeight);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void drawCubeWithShaders() {
  const AppState& state = appState;
  clearWindowWithShaders();
  drawCubeInViewport({0, 0, state.windowWidth, state.windowHeight}, scene.targets->renderTexture);
}

// Draws without clearing, so that several viewports can share one window after a single
// clearWindowWithShaders. The framebuffer is the caller's choice.
void drawCubeInViewport(const Viewport& viewport, GLuint texture) {
  const AppState& state = appState;
  const ShaderEntryPoints& gl = shaderEntryPoints;

  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  const glm::mat4 projection =
      perspectiveMatrix(windowFieldOfViewDegrees, windowAspect(viewport.width, viewport.height),
                        windowNearDistance, windowFarDistance);
  glm::mat4 modelView(1.0f);
  // The camera is read from appState on each call, so viewports drawn in the same frame show the
  // cube from the same view.
  for (const ViewStep& step :
       cameraView(state.cameraDistance, state.cameraAngleX, state.cameraAngleY)) {
    modelView = applied(modelView, step);
  }
  gl.glUseProgram(scene.program);
  useMatrices(projection, modelView);
  gl.glUniform4fv(scene.uniforms.materialColour, 1, cubeColour);
  gl.glUniform1i(scene.uniforms.textured, 1);
  gl.glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  drawMesh(scene.cube, false);
  // Leaves no texture bound on unit 0, so the texture can be a render target in a later pass
  // without still being bound for reading.
  glBindTexture(GL_TEXTURE_2D, 0);
  gl.glUseProgram(0);
}

const PrimitiveSizeLimits& primitiveSizeLimits() { return scene.limits; }

void useLinearLight(bool on) {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  gl.glUseProgram(scene.program);
  gl.glUniform1i(scene.uniforms.linearLight, on ? 1 : 0);
  if (scene.otherProgram != 0) {
    gl.glUseProgram(scene.otherProgram);
    gl.glUniform1i(scene.otherUniforms.linearLight, on ? 1 : 0);
  }
  gl.glUseProgram(0);
}

namespace {

void swapPrograms() {
  std::swap(scene.program, scene.otherProgram);
  std::swap(scene.uniforms, scene.otherUniforms);
}

}  // namespace

bool preparePerSampleShading() {
  if (scene.otherProgram != 0) return true;
  if (scene.dialect != ShaderDialect::es3) return false;
  // Built in the scene's place, then swapped out.
  swapPrograms();
  const bool built = buildProgram(perSampleEs3FragmentPrologue);
  if (built) setConstantUniforms();
  swapPrograms();
  return built;
}

void usePerSampleShading(bool on) {
  if (scene.otherProgram == 0 || scene.perSample == on) return;
  swapPrograms();
  scene.perSample = on;
}

bool prepareModelLooks() {
  if (scene.detailTexture != 0) return true;
  // Black and white texels in a checker: the highest contrast a texture has.
  std::vector<GLubyte> texels(static_cast<std::size_t>(detailTextureSize) * detailTextureSize * 4);
  for (GLsizei y = 0; y < detailTextureSize; ++y) {
    for (GLsizei x = 0; x < detailTextureSize; ++x) {
      const GLubyte value = (x + y) % 2 == 0 ? 255 : 0;
      GLubyte* texel = &texels[(static_cast<std::size_t>(y) * detailTextureSize + x) * 4];
      texel[0] = texel[1] = texel[2] = value;
      texel[3] = 255;
    }
  }
  const ShaderEntryPoints& gl = shaderEntryPoints;
  glGenTextures(1, &scene.detailTexture);
  // On a unit of its own, bound again by each textured pass.
  gl.glActiveTexture(GL_TEXTURE0 + detailTextureUnit);
  glBindTexture(GL_TEXTURE_2D, scene.detailTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, detailTextureSize, detailTextureSize, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, texels.data());
  // No mipmaps: read once a sample, the checker aliases as an unfiltered texture does.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  gl.glActiveTexture(GL_TEXTURE0);
  return glGetError() == GL_NO_ERROR;
}

void releaseShaderRenderer() {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  if (scene.program == 0) return;
  if (scene.detailTexture != 0) glDeleteTextures(1, &scene.detailTexture);
  usePerSampleShading(false);
  if (scene.otherProgram != 0) gl.glDeleteProgram(scene.otherProgram);
  releaseMesh(scene.model);
  releaseMesh(scene.cube);
  gl.glDeleteProgram(scene.program);
  scene = ShaderScene{};
}
