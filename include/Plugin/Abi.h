// The binary rules that every target keeps at the plug-in boundary, for hosts built
// separately and often by another compiler.
//
// Calls. Every slot of every table is a member operation in the platform's member-function
// convention: thiscall on 32-bit Windows (`this` in ECX, the other arguments on the stack,
// popped by the callee), which MSVC and mingw-w64's GCC both give C++ member functions; a C
// caller there declares its slot pointers __attribute__((thiscall)). On 64-bit Windows and on
// Linux there is one convention. The interfaces are plain virtual functions for that reason.
//
// The export. `CreatePlugin` is a plain C (cdecl) function without arguments, exported
// undecorated on every target: on 32-bit Windows neither `_CreatePlugin` nor `CreatePlugin@0`.
//
// GetId. A Windows host's compiler returns a structure from a member through a buffer of the
// caller's: the hidden result pointer comes right after `this` (on 32-bit the first stack
// argument, popped with the rest) and comes back in EAX/RAX. GCC would put the pointer
// first, so for GCC on Windows the slot is declared `GUID* GetId(GUID* result)`; on Linux it is
// a plain `GUID GetId()`.
//
// Exceptions. The plug-in lets no exception of its own leave an operation; it reports its
// failures through the host's interfaces. An exception that a host operation throws passes
// back through the plug-in to the host where the platform's unwinder can carry it across
// modules: Linux and 64-bit Windows. On 32-bit Windows the plug-in's runtime is linked into
// it and unwinds only the frames of its own module, so such an exception ends the process in
// std::terminate; there a host must not throw out of an operation that the plug-in calls
// (no host built by another compiler can throw C++ exceptions through the plug-in anyway).
#pragma once

#include "Plugin/Platform.h"

// 1 where the GetId slot is declared `GUID* GetId(GUID* result)` (GCC on Windows), 0 where it is
// a plain `GUID GetId()`: the one condition the interface and every implementation follow.
#if defined(_WIN32) && !defined(_MSC_VER)
#define PLUGIN_GETID_THROUGH_RESULT 1
#else
#define PLUGIN_GETID_THROUGH_RESULT 0
#endif

namespace Plugin {

#if defined(_WIN32) && (defined(__i386__) || defined(_M_IX86))
inline constexpr bool kHostExceptionsPassThrough = false;
#else
inline constexpr bool kHostExceptionsPassThrough = true;
#endif

} // namespace Plugin

// What crosses the boundary by value or by address, pinned for each target.
static_assert(sizeof(GUID) == 16, "GUID crosses the boundary by value");
static_assert(sizeof(bool) == 1, "bool results and arguments are one byte");
static_assert(sizeof(int) == 4 && sizeof(float) == 4 && sizeof(double) == 8,
              "numbers cross the boundary by value");
#if defined(_WIN32)
static_assert(sizeof(wchar_t) == 2, "Windows texts are UTF-16");
#else
static_assert(sizeof(wchar_t) == 4, "Linux texts are UTF-32");
#endif
#if defined(_WIN64) || defined(__LP64__)
static_assert(sizeof(void*) == 8, "64-bit targets have 8-byte pointers");
#else
static_assert(sizeof(void*) == 4, "32-bit targets have 4-byte pointers");
#endif
