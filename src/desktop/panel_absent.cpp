// A build without Dear ImGui: no panel, and the program as it was before there was one.
#include "desktop/panel.h"

bool createPanel(bool /*shown*/) { return false; }

const FrameRenderer panelRenderer = {};

bool panelShown() { return false; }

void togglePanel() {}

void releasePanel() {}

void drawPanel() {}
