// The process-wide table of extension functions, null until start-up fills it.
#include "gl/extension_entry_points.h"

ExtensionEntryPoints extensionEntryPoints;
