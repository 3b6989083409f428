// What the lab's settings panel costs a frame: the shader renderer's lab frame at
// 800 x 600 with the panel hidden and shown in turn, in one run.
#pragma once

#include <cstdint>
#include <ostream>

namespace bench {

// Prints the CPU time a frame both ways and their difference; returns the heap
// allocations (through operator new) of the shown frames measured after a second of them.
std::uint64_t printPanelCost(std::ostream& out, int frames);

}  // namespace bench
