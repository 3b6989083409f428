// Which renderer the desktop program runs, from its command line.
#pragma once

enum class Renderer {
  fixedFunction,  // the default: GL's fixed-function pipeline in a compatibility context
  core,           // the shader renderer in a GL 3.3 core-profile context
};

// Takes "--renderer=fixed" or "--renderer=core" out of the argument vector (the toolkit
// would refuse it) and returns the choice; the last one given counts. Any other value
// prints one line naming it, and a hint, on standard error and ends the process with
// status 2.
Renderer takeRendererOption(int& argc, char** argv);
