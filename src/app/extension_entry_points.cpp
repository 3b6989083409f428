// The process-wide table of extension functions, null until start-up fills it.
#include "app/extension_entry_points.h"

ExtensionEntryPoints extensionEntryPoints;
