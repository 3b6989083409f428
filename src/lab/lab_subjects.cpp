/*
 * Turns a subject number into the draw callback and context that the modes render through.
 * labSubject starts from the plain model's subject and swaps in one of the draw functions here,
 * which read the turn back from the untyped context; the pattern brings a subject of its own.
 * prepareLabSubjects has to run before the looks, fence or pattern are drawn.
 */
#include "lab/lab_subjects.h"

#include "lab/edge_pattern_drawing.h"
#include "lab/fence_drawing.h"
#include "shader/shader_renderer.h"

namespace {

// labSubject replaces draw but keeps the model's context, so the pointer is still the turn's.
const ModelTurn& turnOf(const void* context) { return *static_cast<const ModelTurn*>(context); }

void drawGlossy(GLuint framebuffer, GLsizei size, const void* turn) {
  drawModelWithShadersAtSize(framebuffer, turnOf(turn), size, ModelLook::glossy);
}

void drawTextured(GLuint framebuffer, GLsizei size, const void* turn) {
  drawModelWithShadersAtSize(framebuffer, turnOf(turn), size, ModelLook::textured);
}

void drawFenced(GLuint framebuffer, GLsizei size, const void* turn) {
  drawModelWithShadersAtSize(framebuffer, turnOf(turn), size);
  // drawFence takes no target or turn, so it relies on the model's drawing just before it.
  drawFence();
}

}  // namespace

// The model's subjects keep its motion, which taa reprojects its history by; only the way
// they are drawn differs.
AaSubject labSubject(int subject, const ModelTurn& turn) {
  AaSubject model = modelSubject(turn);
  switch (subject) {
    case subjectGlossy:
      model.draw = drawGlossy;
      return model;
    case subjectTexture:
      model.draw = drawTextured;
      return model;
    case subjectFence:
      model.draw = drawFenced;
      return model;
    case subjectPattern:
      return edgePatternSubject();
    default:
      return model;
  }
}

bool prepareLabSubjects(ShaderDialect dialect) {
  // Each result is stored first: chained calls with && would skip the later parts after one
  // failure.
  const bool looks = prepareModelLooks();
  const bool fenceBuilt = createFence(dialect);
  const bool patternBuilt = createEdgePattern(dialect);
  return looks && fenceBuilt && patternBuilt;
}

void releaseLabSubjects() {
  releaseFence();
  releaseEdgePattern();
}
