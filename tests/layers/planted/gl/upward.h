// Reaches up into the frame layer.
#pragma once

#include "frame/app_state.h"
#include "platform/context.h"
