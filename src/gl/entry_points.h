// The one way functions are looked up by name: a table of rows, each a function's name and
// the typed slot of a struct that receives its address, walked in order by one loader.
// Every table of the program (framebuffer objects and swap control, shaders, the probe's
// queries, the indexed extension list) is one of these.
#pragma once

#include <cstddef>
#include <type_traits>

#include "platform/proc_address.h"

// One row of a table over the slots of `Slots`.
template <typename Slots>
struct EntryPoint {
  const char* name;
  // Looks `name` up into the row's slot; returns whether it was found.
  bool (*lookUp)(Slots& slots, const char* name, platform::ProcAddressLookup lookup);
  // The slot read back untyped.
  platform::ProcAddress (*slotValue)(const Slots& slots);
};

namespace entry_points_detail {
template <typename Member>
struct SlotsOf;
template <typename Slots, typename Function>
struct SlotsOf<Function Slots::*> {
  using type = Slots;
};
}  // namespace entry_points_detail

// The row for the slot `slot` (a pointer to a function-pointer member), looked up as `name`.
template <auto slot>
constexpr auto entryPoint(const char* name) {
  using Slots = typename entry_points_detail::SlotsOf<decltype(slot)>::type;
  return EntryPoint<Slots>{
      name,
      [](Slots& slots, const char* slotName, platform::ProcAddressLookup lookup) {
        using Function = std::remove_reference_t<decltype(slots.*slot)>;
        static_assert(std::is_pointer_v<Function>);
        slots.*slot = reinterpret_cast<Function>(lookup(slotName));
        return slots.*slot != nullptr;
      },
      [](const Slots& slots) { return reinterpret_cast<platform::ProcAddress>(slots.*slot); }};
}

// The row of a slot named after its function: MSAA_CUBE_ENTRY_POINT(Slots, glBindFramebuffer).
#define MSAA_CUBE_ENTRY_POINT(Slots, function) entryPoint<&Slots::function>(#function)

// Looks every row's name up into its slot, in table order. Every name is looked up, even
// after a miss, so the slots reflect what exists. Returns whether all were found, or all
// for which `required`, when given, is true.
template <typename Slots>
bool loadEntryPoints(Slots& slots, const EntryPoint<Slots>* rows, std::size_t count,
                     platform::ProcAddressLookup lookup = platform::lookUpProcAddress,
                     bool (*required)(const char* name) = nullptr) {
  bool allFound = true;
  for (const EntryPoint<Slots>* row = rows; row != rows + count; ++row) {
    const bool found = row->lookUp(slots, row->name, lookup);
    if (required == nullptr || required(row->name)) allFound &= found;
  }
  return allFound;
}

template <typename Slots, std::size_t count>
bool loadEntryPoints(Slots& slots, const EntryPoint<Slots> (&rows)[count],
                     platform::ProcAddressLookup lookup = platform::lookUpProcAddress,
                     bool (*required)(const char* name) = nullptr) {
  return loadEntryPoints(slots, rows, count, lookup, required);
}
