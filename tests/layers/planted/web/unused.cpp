// Reaches down into fixed, which the web front end does not use.
#include "fixed/cube.h"
#include "shader/shader_renderer.h"
