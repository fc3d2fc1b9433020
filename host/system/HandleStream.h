// The Windows files' one way from a system handle to a C stream. Included by the Windows
// sources of this folder only.
#pragma once

#include "system/FileAccess.h"

#include <windows.h>

namespace mv72::host::system {

// Adopts `handle` into a stream of the C runtime: `flags` as _open_osfhandle takes them
// (_O_BINARY is added), `mode` as _fdopen does. Null, with the handle closed and the reason in
// errno (LastErrorText), where the runtime takes no more files.
FilePtr StreamOfHandle(HANDLE handle, int flags, const char* mode);

} // namespace mv72::host::system
