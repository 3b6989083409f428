// Preloaded into the sanitized program by the end-to-end tests (LD_PRELOAD): no library
// is ever unloaded, and the libraries loaded after start-up are named for the reader of
// the leak report (tests/support/leak_report.h).
//
// Mesa unloads its driver when the display closes, before the leak check at exit: the
// driver's blocks were then reported leaked from code in no module, or placed by the
// runtime's stale map in whichever library was still loaded at that address. Kept
// loaded, every frame of the driver names its module, and what its globals still hold
// is not leaked at all. Its destructors run at the very end, as for any library kept.
//
// Just before the leak check, the libraries the process did not start with (the GL
// driver and all it brought in) are written one a line to
// $MSAA_CUBE_LATE_LIBRARIES_DIR/<pid>.txt.
#include <link.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

// Kept for the whole process, so never a leak.
std::set<std::string>* startLibraries = nullptr;

int recordStartLibrary(dl_phdr_info* library, std::size_t, void*) {
  startLibraries->insert(library->dlpi_name);
  return 0;
}

int writeIfLate(dl_phdr_info* library, std::size_t, void* file) {
  const char* name = library->dlpi_name;
  if (name[0] != '\0' && startLibraries->count(name) == 0) {
    std::fprintf(static_cast<std::FILE*>(file), "%s\n", name);
  }
  return 0;
}

void writeLateLibraries() {
  const char* folder = std::getenv("MSAA_CUBE_LATE_LIBRARIES_DIR");
  if (folder == nullptr || startLibraries == nullptr) return;
  const std::string path = std::string(folder) + "/" + std::to_string(getpid()) + ".txt";
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return;
  dl_iterate_phdr(writeIfLate, file);
  std::fclose(file);
}

// Every library linked in is loaded before any constructor runs. The sanitizer runtime
// registers its leak check before that too: handlers run last registered first, so the
// list is written before the check.
__attribute__((constructor)) void recordStartLibraries() {
  startLibraries = new std::set<std::string>;
  dl_iterate_phdr(recordStartLibrary, nullptr);
  std::atexit(writeLateLibraries);
}

}  // namespace

extern "C" int dlclose(void*) noexcept { return 0; }
