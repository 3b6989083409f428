// Reaches up into the frame layer in angle brackets, beside headers of the system's own.
#include <GL/gl.h>
#include <frame/app_state.h>
#include <vector>
