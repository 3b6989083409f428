// The GPU's own measure of a span of GL commands: a GL_TIME_ELAPSED query, where the
// driver offers timer queries.
#pragma once

#include <GL/gl.h>

#include "gl/driver_caps.h"

namespace bench {

class GpuTimer {
 public:
  // Looks the query functions up when the context offers timer queries.
  explicit GpuTimer(const DriverCaps& caps);
  ~GpuTimer();
  GpuTimer(const GpuTimer&) = delete;
  GpuTimer& operator=(const GpuTimer&) = delete;

  bool available() const { return query != 0; }

  // Brackets the commands to measure; spans do not nest.
  void begin();
  void end();

  // Waits for the GPU to finish the last span and returns its length.
  double elapsedSeconds();

 private:
  GLuint query = 0;
};

}  // namespace bench
