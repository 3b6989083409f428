// Switching a GL capability on or off from a flag.
#pragma once

#include <GL/gl.h>

inline void setEnabled(GLenum capability, bool enabled) {
  if (enabled) {
    glEnable(capability);
  } else {
    glDisable(capability);
  }
}
