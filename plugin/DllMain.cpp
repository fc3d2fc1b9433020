// Windows only: the library records its own module, from which messages are read.
#include "platform/Platform.h"

#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        mv72::platform::SetModuleHandle(module);
        ::DisableThreadLibraryCalls(module);
    }
    return TRUE;
}
