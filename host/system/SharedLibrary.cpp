#include "system/SharedLibrary.h"

#include "kit/LibraryLoading.h"

#include <filesystem>

namespace mv72::host::system {

// The name is UTF-8 on every system.
SharedLibrary::SharedLibrary(const std::string& name)
    : m_handle(OpenLibrary(std::filesystem::u8path(name), m_error)) {}

SharedLibrary::~SharedLibrary() {
    if (m_handle)
        CloseLibrary(m_handle);
}

void* SharedLibrary::Symbol(const char* name) const {
    return m_handle ? FindSymbol(m_handle, name) : nullptr;
}

} // namespace mv72::host::system
