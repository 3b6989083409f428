#include "app/extension_entry_points.h"

ExtensionEntryPoints extensionEntryPoints;
