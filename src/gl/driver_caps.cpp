// Splitting the driver's extension string into names, and looking names up.
#include "gl/driver_caps.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

#include "gl/entry_points.h"

namespace {

// Looked up afresh each time: the context it came from may be another one by now.
struct IndexedStringEntryPoints {
  PFNGLGETSTRINGIPROC glGetStringi = nullptr;
};

constexpr EntryPoint<IndexedStringEntryPoints> indexedStringEntryPointTable[] = {
    MSAA_CUBE_ENTRY_POINT(IndexedStringEntryPoints, glGetStringi),
};

}  // namespace

void DriverCaps::collect() {
  collectFrom(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
}

void DriverCaps::collectIndexed() {
  IndexedStringEntryPoints gl;
  if (!loadEntryPoints(gl, indexedStringEntryPointTable)) return;
  // Stays 0 if the query fails, and the loop then adds nothing.
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    // Each string is a single name, which the splitter appends whole; a null one is skipped.
    collectFrom(
        reinterpret_cast<const char*>(gl.glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i))));
  }
}

// Names are appended without a check for duplicates, so collecting twice lists them twice.
void DriverCaps::collectFrom(const char* extensionString) {
  if (extensionString == nullptr) return;
  std::string_view rest(extensionString);
  while (!rest.empty()) {
    const std::size_t start = rest.find_first_not_of(' ');
    // Only spaces were left, as after a trailing separator.
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    // For the last name find gives npos, the largest size_t, so the minimum is what remains: "GL_A
    // GL_B" yields lengths 4 and 4.
    const std::size_t length = std::min(rest.find(' '), rest.size());
    // Copied into a string of its own, so the driver's text need not outlive the call.
    extensionNames.emplace_back(rest.substr(0, length));
    rest.remove_prefix(length);
  }
}

bool DriverCaps::hasExtension(std::string_view name) const {
  for (const std::string& listed : extensionNames) {
    if (listed == name) return true;
  }
  return false;
}
