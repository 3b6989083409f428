// Preloaded into the real program by the end-to-end tests (LD_PRELOAD): counts the heap
// allocations made during steady frames and tells the program's own from those of the
// libraries it calls. Everything that takes memory from the C heap comes through here:
// malloc, calloc, realloc, the aligned forms, and what the C and C++ runtimes build on
// them (operator new and its aligned forms, strdup, std::string, streams).
//
// Frames are counted at glXSwapBuffers, the call that ends each one. Once the file
// $MSAA_CUBE_ALLOCATION_START exists (at once when that is not set), a warm-up of
// MSAA_CUBE_WARM_UP_FRAMES frames and MSAA_CUBE_WARM_UP_SECONDS seconds begins; then
// allocations are counted until MSAA_CUBE_MEASURED_FRAMES more frames and
// MSAA_CUBE_MEASURED_SECONDS seconds have passed, and the report appears at
// $MSAA_CUBE_ALLOCATION_REPORT (written beside it and renamed, so it is complete once it
// exists). Its last line reads
//
//   measured 60 frames in 1.98 s: 0 allocations of the program, 5937 of libraries;
//   137087 allocations before
//
// (one line; "before" counts everything until the measured frames). Before it: a
// backtrace for each of the program's first few allocations, and the libraries'
// allocations by library.
//
// An allocation belongs to whoever called into the allocating runtime: its stack is
// walked past the C library, the C++ runtime, the unwinder, the loader and this file,
// and the first frame left decides. In the program's executable (which holds all of its
// code) it is the program's; anywhere else (Mesa, LLVM, libGL, the X libraries, the
// toolkit) it is that library's own.
#include <GL/glx.h>
#include <dlfcn.h>
#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

extern "C" {
// The C library's own allocator under its public names, which this file takes over.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* memory, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

// Initial-exec: a dynamically allocated TLS block would itself be taken from malloc.
__attribute__((tls_model("initial-exec"))) thread_local bool insideAllocation = false;

enum class Phase { waitingForStart, warmingUp, measuring, done };
std::atomic<Phase> phase{Phase::waitingForStart};
std::atomic<bool> counting{false};
// Every allocation until the count begins, unclassified: shows that this file is in use.
std::atomic<std::uint64_t> allocationsBefore{0};
std::atomic<std::uint64_t> programAllocations{0};
std::atomic<std::uint64_t> libraryAllocations{0};

constexpr std::uint64_t tracedAllocations = 4;
std::atomic_flag reportLock = ATOMIC_FLAG_INIT;
int reportFd = -1;

// Where the executable's code lies.
struct Range {
  std::uintptr_t low, high;
};
Range executableSegments[16];
int executableSegmentCount = 0;
std::uintptr_t executableBias = 0;
void* ownBase = nullptr;

int recordExecutable(dl_phdr_info* info, size_t, void*) {
  executableBias = info->dlpi_addr;
  for (int k = 0; k < info->dlpi_phnum && executableSegmentCount < 16; ++k) {
    const ElfW(Phdr)& header = info->dlpi_phdr[k];
    if (header.p_type != PT_LOAD) continue;
    const std::uintptr_t low = info->dlpi_addr + header.p_vaddr;
    executableSegments[executableSegmentCount++] = {low, low + header.p_memsz};
  }
  return 1;  // the first object is the executable: stop there
}

bool inExecutable(std::uintptr_t address) {
  for (int k = 0; k < executableSegmentCount; ++k) {
    if (address >= executableSegments[k].low && address < executableSegments[k].high) return true;
  }
  return false;
}

bool startsWith(const char* text, const char* prefix) {
  return strncmp(text, prefix, strlen(prefix)) == 0;
}

// The libraries an allocation passes through on its way from whoever asked for it.
bool isAllocatingRuntime(void* address) {
  Dl_info info;
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return false;
  if (info.dli_fbase == ownBase) return true;
  const char* slash = strrchr(info.dli_fname, '/');
  const char* name = slash != nullptr ? slash + 1 : info.dli_fname;
  return startsWith(name, "libc.so") || startsWith(name, "libstdc++.so") ||
         startsWith(name, "libgcc_s.so") || startsWith(name, "ld-linux");
}

void writeText(const char* text, int length) {
  if (reportFd >= 0 && length > 0) {
    [[maybe_unused]] const ssize_t written = write(reportFd, text, static_cast<size_t>(length));
  }
}

// The libraries' allocations by library, for the report.
struct LibraryCount {
  void* base;
  const char* path;  // the loader's, valid while the library is loaded
  std::uint64_t allocations;
};
LibraryCount libraryCounts[32];
int libraryCountsUsed = 0;
std::atomic_flag libraryCountsLock = ATOMIC_FLAG_INIT;

void countForLibrary(const Dl_info& info) {
  while (libraryCountsLock.test_and_set(std::memory_order_acquire)) {
  }
  int k = 0;
  while (k < libraryCountsUsed && libraryCounts[k].base != info.dli_fbase) ++k;
  if (k == libraryCountsUsed && k < 32)
    libraryCounts[libraryCountsUsed++] = {info.dli_fbase, info.dli_fname, 0};
  if (k < 32) ++libraryCounts[k].allocations;
  libraryCountsLock.clear(std::memory_order_release);
}

void noteAllocation(const char* function, size_t size) {
  if (!counting.load(std::memory_order_relaxed)) {
    if (phase != Phase::done) allocationsBefore.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  void* frames[64];
  const int frameCount = backtrace(frames, 64);
  int caller = 1;  // frames[0] is in this file
  while (caller < frameCount && isAllocatingRuntime(static_cast<char*>(frames[caller]) - 1)) {
    ++caller;
  }
  const bool program =
      caller < frameCount && inExecutable(reinterpret_cast<std::uintptr_t>(frames[caller]) - 1);
  if (!program) {
    libraryAllocations.fetch_add(1, std::memory_order_relaxed);
    Dl_info info;
    if (caller < frameCount && dladdr(static_cast<char*>(frames[caller]) - 1, &info) != 0) {
      countForLibrary(info);
    }
    return;
  }
  if (programAllocations.fetch_add(1, std::memory_order_relaxed) >= tracedAllocations) return;
  while (reportLock.test_and_set(std::memory_order_acquire)) {
  }
  char line[128];
  writeText(line, snprintf(line, sizeof line, "%s of %zu bytes by the program:\n", function, size));
  // Without allocating. The program's frames as the address of the call, which
  // addr2line -Cfie <binary> turns into names; the libraries' as glibc writes them.
  for (int k = 1; k < frameCount; ++k) {
    const auto address = reinterpret_cast<std::uintptr_t>(frames[k]) - 1;
    if (inExecutable(address)) {
      writeText(line, snprintf(line, sizeof line, "  program call at 0x%lx\n",
                               static_cast<unsigned long>(address - executableBias)));
    } else {
      writeText("  ", 2);
      backtrace_symbols_fd(&frames[k], 1, reportFd);
    }
  }
  reportLock.clear(std::memory_order_release);
}

// Counts the outermost allocation of a thread only: the runtime calling itself, or the
// count's own work, is not counted again.
class Counted {
 public:
  Counted(const char* function, size_t size) : outermost(!insideAllocation) {
    if (!outermost) return;
    insideAllocation = true;
    noteAllocation(function, size);
  }
  ~Counted() {
    if (outermost) insideAllocation = false;
  }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;

 private:
  bool outermost;
};

double secondsNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double setting(const char* name) {
  const char* text = getenv(name);
  return text != nullptr ? atof(text) : 0.0;
}

char reportPath[4096];
char partialPath[4096 + 16];
const char* startPath = nullptr;
double warmUpFrames, warmUpSeconds, measuredFrames, measuredSeconds;

__attribute__((constructor)) void prepare() {
  const char* path = getenv("MSAA_CUBE_ALLOCATION_REPORT");
  if (path == nullptr || strlen(path) >= sizeof reportPath) return;
  strcpy(reportPath, path);
  snprintf(partialPath, sizeof partialPath, "%s.partial", path);
  startPath = getenv("MSAA_CUBE_ALLOCATION_START");
  warmUpFrames = setting("MSAA_CUBE_WARM_UP_FRAMES");
  warmUpSeconds = setting("MSAA_CUBE_WARM_UP_SECONDS");
  measuredFrames = setting("MSAA_CUBE_MEASURED_FRAMES");
  measuredSeconds = setting("MSAA_CUBE_MEASURED_SECONDS");
  dl_iterate_phdr(recordExecutable, nullptr);
  Dl_info own;
  if (dladdr(reinterpret_cast<void*>(&prepare), &own) != 0) ownBase = own.dli_fbase;
  // The first backtrace loads the unwinder, which allocates: done here, uncounted.
  void* frames[4];
  backtrace(frames, 4);
}

double framesSeen = 0;  // since the start
double firstFrameAt = 0, measureFrom = 0, measureFromFrame = 0;

// Called on the program's thread as each frame ends.
void frameEnded() {
  if (reportPath[0] == '\0' || phase == Phase::done) return;
  const double now = secondsNow();
  if (phase == Phase::waitingForStart) {
    if (startPath != nullptr && access(startPath, F_OK) != 0) return;
    phase = Phase::warmingUp;
    firstFrameAt = now;
  }
  ++framesSeen;
  if (phase == Phase::warmingUp) {
    if (framesSeen < warmUpFrames || now - firstFrameAt < warmUpSeconds) return;
    reportFd = open(partialPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    measureFrom = now;
    measureFromFrame = framesSeen;
    phase = Phase::measuring;
    counting.store(true);
    return;
  }
  const double frames = framesSeen - measureFromFrame;
  if (frames < measuredFrames || now - measureFrom < measuredSeconds) return;
  counting.store(false);
  phase = Phase::done;
  while (reportLock.test_and_set(std::memory_order_acquire)) {
  }
  char line[4200];
  while (libraryCountsLock.test_and_set(std::memory_order_acquire)) {
  }
  for (int k = 0; k < libraryCountsUsed; ++k) {
    writeText(line, snprintf(line, sizeof line, "%llu by %s\n",
                             static_cast<unsigned long long>(libraryCounts[k].allocations),
                             libraryCounts[k].path != nullptr ? libraryCounts[k].path : "?"));
  }
  libraryCountsLock.clear(std::memory_order_release);
  writeText(line, snprintf(line, sizeof line,
                           "measured %.0f frames in %.2f s: %llu allocations of the program, "
                           "%llu of libraries; %llu allocations before\n",
                           frames, now - measureFrom,
                           static_cast<unsigned long long>(programAllocations.load()),
                           static_cast<unsigned long long>(libraryAllocations.load()),
                           static_cast<unsigned long long>(allocationsBefore.load())));
  if (reportFd >= 0) close(reportFd);
  reportFd = -1;
  reportLock.clear(std::memory_order_release);
  rename(partialPath, reportPath);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* malloc(size_t size) {
  const Counted counted("malloc", size);
  return __libc_malloc(size);
}

__attribute__((visibility("default"))) void* calloc(size_t count, size_t size) {
  const Counted counted("calloc", count * size);
  return __libc_calloc(count, size);
}

// A size of 0 with a block frees it: not an allocation.
__attribute__((visibility("default"))) void* realloc(void* memory, size_t size) {
  const Counted counted("realloc", memory == nullptr || size != 0 ? size : 0);
  return __libc_realloc(memory, size);
}

__attribute__((visibility("default"))) void* reallocarray(void* memory, size_t count, size_t size) {
  size_t bytes = 0;
  if (__builtin_mul_overflow(count, size, &bytes)) {
    errno = ENOMEM;
    return nullptr;
  }
  const Counted counted("reallocarray", bytes);
  return __libc_realloc(memory, bytes);
}

__attribute__((visibility("default"))) void* memalign(size_t alignment, size_t size) {
  const Counted counted("memalign", size);
  return __libc_memalign(alignment, size);
}

__attribute__((visibility("default"))) void* aligned_alloc(size_t alignment, size_t size) {
  const Counted counted("aligned_alloc", size);
  return __libc_memalign(alignment, size);
}

__attribute__((visibility("default"))) int posix_memalign(void** memory, size_t alignment,
                                                          size_t size) {
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0 || alignment == 0) {
    return EINVAL;
  }
  const Counted counted("posix_memalign", size);
  void* block = __libc_memalign(alignment, size);
  if (block == nullptr) return ENOMEM;
  *memory = block;
  return 0;
}

__attribute__((visibility("default"))) void* valloc(size_t size) {
  const Counted counted("valloc", size);
  return __libc_memalign(static_cast<size_t>(sysconf(_SC_PAGESIZE)), size);
}

__attribute__((visibility("default"))) void* pvalloc(size_t size) {
  const Counted counted("pvalloc", size);
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return __libc_memalign(page, (size + page - 1) / page * page);
}

__attribute__((visibility("default"))) void glXSwapBuffers(Display* display, GLXDrawable drawable) {
  using Swap = void (*)(Display*, GLXDrawable);
  static const auto real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
  if (real != nullptr) real(display, drawable);
  frameEnded();
}

}  // extern "C"
