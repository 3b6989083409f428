// Reaches across into inspect, beside scene.
#include "inspect/framebuffer_status.h"
