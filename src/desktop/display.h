// The display callback of the fixed-function program.
#pragma once

// The off-screen pass, timed, then the window pass, the screenshot when one is due, and
// the swap.
void onDisplay();
