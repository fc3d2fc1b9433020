#include "kit/LibraryLoading.h"

#include <dlfcn.h>

namespace mv72::host::system {

void* OpenLibrary(const std::filesystem::path& path, std::string& error) {
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        error = ::dlerror();
    return library;
}

void* FindSymbol(void* library, const char* name) {
    return ::dlsym(library, name);
}

void CloseLibrary(void* library) {
    ::dlclose(library);
}

// /proc/self/exe is Linux's: another POSIX system asks its own (sysctl KERN_PROC_PATHNAME on
// FreeBSD, _NSGetExecutablePath on macOS), or falls back to dladdr on a function of the program.
std::filesystem::path ExecutableDirectory() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

const char* PluginFileName() {
    return "MV72.so";
}

} // namespace mv72::host::system
