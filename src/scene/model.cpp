/*
 * A call to drawModel returns at once and issues no GL calls.
 */
#include "scene/model.h"

void drawModel() {}
