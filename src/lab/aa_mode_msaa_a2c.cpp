// msaa-a2c: msaa with GL_SAMPLE_ALPHA_TO_COVERAGE, how alpha-tested foliage and fences are
// anti-aliased under MSAA. An alpha-tested edge is decided once a pixel, so msaa leaves
// it as hard as off does; with alpha to coverage the fragment's alpha lights that share
// of the pixel's samples. Only the fence hands over an alpha below 1: on the other
// subjects the mode draws what msaa draws.
#include <GL/gl.h>
#include <GL/glext.h>

#include "frame/render_targets.h"
#include "lab/aa_mode.h"
#include "lab/fence_drawing.h"

namespace {

void draw(const AaSubject& subject, const AaDestination& destination) {
  glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
  useFenceAlphaToCoverage(true);
  subject.drawInto(destination.multisampleFramebuffer, renderTargetSize);
  useFenceAlphaToCoverage(false);
  glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
}

}  // namespace

// Available, prepared, resolved and released as msaa is: only the drawing differs.
const AaModeUnit msaaA2cModeUnit = {msaaModeUnit.available, msaaModeUnit.prepare, draw,
                                    msaaModeUnit.resolve, msaaModeUnit.release};
