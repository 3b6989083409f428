// The benchmark binary's replacement of every global operator new and delete: each
// allocation is counted, then served by malloc.
#include "allocation_counter.h"

#ifdef _WIN32
#include <io.h>
#include <malloc.h>
#else
#include <execinfo.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace bench {

namespace {

std::atomic<std::uint64_t> allocations{0};
// A trace needs both flags: this one is the overall switch, and traceArmed is raised by an
// AllocationSpan for its lifetime.
std::atomic<bool> tracing{false};
std::atomic<bool> traceArmed{false};
// backtrace() may allocate on its first call; the guard keeps that from tracing itself.
thread_local bool insideTrace = false;

// Runs inside operator new, so it must not allocate through operator new without the guard: that
// would come straight back here.
void traceAllocation(std::size_t size) {
  if (insideTrace || !traceArmed.load(std::memory_order_relaxed)) return;
  insideTrace = true;
  // snprintf, write and backtrace_symbols_fd: none of them goes through operator new.
  char line[80];
  // The longest text is 60 characters, with a 20-digit size, so it fits the buffer and the
  // returned length is also the number of bytes to write.
  const int length =
      std::snprintf(line, sizeof line, "allocation of %zu bytes in a counted span:\n", size);
#ifdef _WIN32
  // No backtrace in MinGW's C library: the size alone.
  if (length > 0) _write(2, line, static_cast<unsigned>(length));
#else
  if (length > 0) {
    [[maybe_unused]] const ssize_t written =
        write(STDERR_FILENO, line, static_cast<std::size_t>(length));
  }
  // The frames sit on the stack and the symbols go straight to the descriptor, so no heap buffer
  // is needed. Stacks deeper than 48 frames are cut off.
  void* frames[48];
  const int frameCount = backtrace(frames, 48);
  backtrace_symbols_fd(frames, frameCount, STDERR_FILENO);
#endif
  insideTrace = false;
}

// Returns null on failure, which the nothrow forms pass on as it is; allocateOrThrow turns it into
// an exception. The request is counted before malloc runs, so a failed one counts too.
void* allocate(std::size_t size) {
  // Relaxed order is enough: the increment is still atomic, and no other data is published through
  // the counter.
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (tracing.load(std::memory_order_relaxed)) traceAllocation(size);
  // malloc(0) may return null; operator new must not.
  return std::malloc(size != 0 ? size : 1);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (tracing.load(std::memory_order_relaxed)) traceAllocation(size);
  const auto bytes = static_cast<std::size_t>(alignment);
  // posix_memalign accepts no alignment below the size of a pointer, so a smaller one is raised:
  // with 8-byte pointers, 4 becomes 8 and 64 stays 64.
  const std::size_t alignTo = bytes < sizeof(void*) ? sizeof(void*) : bytes;
#ifdef _WIN32
  // Windows' C library has no posix_memalign; what _aligned_malloc gives goes back
  // through _aligned_free.
  return _aligned_malloc(size != 0 ? size : 1, alignTo);
#else
  void* memory = nullptr;
  // The error comes back as the return value, and the pointer is not to be relied on after a
  // failure, hence the explicit null.
  if (posix_memalign(&memory, alignTo, size != 0 ? size : 1) != 0) return nullptr;
  return memory;
#endif
}

// Counterpart of allocateAligned. The two must use the same allocator family on each platform,
// because plain free cannot take a block from _aligned_malloc.
void releaseAligned(void* memory) {
#ifdef _WIN32
  _aligned_free(memory);
#else
  std::free(memory);
#endif
}

// The ordinary operator new may not return null, so failure becomes bad_alloc here.
void* allocateOrThrow(std::size_t size) {
  void* memory = allocate(size);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

void* allocateAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
  void* memory = allocateAligned(size, alignment);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

}  // namespace

std::uint64_t allocationCount() { return allocations.load(std::memory_order_relaxed); }

void setAllocationTracing(bool enabled) { tracing.store(enabled); }

void setAllocationTraceArmed(bool armed) { traceArmed.store(armed); }

// The starting count is read before the trace is armed. The counter is shared by the process, so a
// span also includes what other threads allocate meanwhile.
AllocationSpan::AllocationSpan() : startCount(allocationCount()) { setAllocationTraceArmed(true); }

AllocationSpan::~AllocationSpan() { setAllocationTraceArmed(false); }

// Can be read repeatedly while the span lives: a start of 120 and a current total of 123 give 3.
std::uint64_t AllocationSpan::allocations() const { return allocationCount() - startCount; }

}  // namespace bench

void* operator new(std::size_t size) { return bench::allocateOrThrow(size); }
void* operator new[](std::size_t size) { return bench::allocateOrThrow(size); }
// The noexcept forms call the helpers that return null, since an exception leaving them would end
// the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return bench::allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return bench::allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return bench::allocateAlignedOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return bench::allocateAlignedOrThrow(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return bench::allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return bench::allocateAligned(size, alignment);
}

// Unaligned blocks come from malloc, so free takes them back; it also accepts null, as delete
// requires. The sized forms ignore the size because free does not need it.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
// The aligned forms go through releaseAligned to match allocateAligned, whatever the alignment
// was.
void operator delete(void* memory, std::align_val_t) noexcept { bench::releaseAligned(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { bench::releaseAligned(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
  bench::releaseAligned(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
  bench::releaseAligned(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  bench::releaseAligned(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  bench::releaseAligned(memory);
}
