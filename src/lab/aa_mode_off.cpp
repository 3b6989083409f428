// off: the subject straight into the destination, one sample per pixel.
#include "frame/app_state.h"
#include "lab/aa_mode.h"

namespace {

bool available(const AaDriver& /*driver*/, char* /*reason*/, std::size_t /*size*/) { return true; }
bool prepare(const AaDriver& /*driver*/, GLsizei /*size*/, bool /*linearLight*/) { return true; }
void draw(const AaSubject& subject, const AaDestination& destination) {
  subject.drawInto(destination.framebuffer, renderTargetSize);
}
void resolve(const AaDestination& /*destination*/) {}
void release() {}

}  // namespace

const AaModeUnit offModeUnit = {available, prepare, draw, resolve, release};
