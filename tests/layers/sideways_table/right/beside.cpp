// Includes what its row of the table allows, a layer of its own level included.
#include "base/base.h"
#include "left/left.h"
