// Reading the --renderer option.
#include "app/renderer_option.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

constexpr const char* optionPrefix = "--renderer=";

struct RendererName {
  const char* name;
  Renderer renderer;
};
constexpr RendererName rendererNames[] = {
    {"fixed", Renderer::fixedFunction},
    {"core", Renderer::core},
};

}  // namespace

// Compacts argv in place: kept trails i, so an argument without the prefix slides down over the
// options taken out. From {program, --renderer=core, -sync}, kept ends at 2 and argv[1] is -sync.
Renderer takeRendererOption(int& argc, char** argv) {
  Renderer choice = Renderer::fixedFunction;
  const std::size_t prefixLength = std::strlen(optionPrefix);
  int kept = argc > 0 ? 1 : 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], optionPrefix, prefixLength) != 0) {
      argv[kept++] = argv[i];
      continue;
    }
    const char* value = argv[i] + prefixLength;
    bool known = false;
    for (const RendererName& entry : rendererNames) {
      if (std::strcmp(value, entry.name) == 0) {
        choice = entry.renderer;
        known = true;
      }
    }
    if (!known) {
      std::cerr << "msaa-cube: --renderer: unknown renderer '" << value << "' (fixed or core)\n";
      std::exit(2);
    }
  }
  if (argc > 0) {
    // kept is at most the old argc, so this write reaches no further than the null slot that
    // closes the vector.
    argv[kept] = nullptr;
    argc = kept;
  }
  return choice;
}
