// Reaches down only, into layers the desktop front end uses.
#include "desktop/startup.h"
#include "fixed/cube.h"
#include "gl/driver_caps.h"
#include "platform/context.h"
