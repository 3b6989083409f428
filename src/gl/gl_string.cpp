// Reading one of the driver's strings.
#include "gl/gl_string.h"

std::string glString(GLenum name) {
  const auto* text = reinterpret_cast<const char*>(glGetString(name));
  return text != nullptr ? text : "";
}
