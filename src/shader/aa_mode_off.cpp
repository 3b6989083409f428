// off: the model straight into the destination, one sample per pixel.
#include "shader/aa_mode.h"
#include "shader/shader_renderer.h"

namespace {

bool available(const AaDriver& /*driver*/, char* /*reason*/, std::size_t /*size*/) { return true; }
bool prepare(const AaDriver& /*driver*/, GLsizei /*size*/) { return true; }
void draw(const ModelTurn& turn, const AaDestination& destination) {
  drawModelWithShaders(destination.framebuffer, turn);
}
void resolve(const AaDestination& /*destination*/) {}
void release() {}

}  // namespace

const AaModeUnit offModeUnit = {available, prepare, draw, resolve, release};
