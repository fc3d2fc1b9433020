#include "system/SharedLibrary.h"

#include "kit/Text.h"

#include <windows.h>

namespace mv72::host::system {

SharedLibrary::SharedLibrary(const std::string& name)
    : m_handle(::LoadLibraryW(Wide(name).c_str())) {
    if (!m_handle)
        m_error =
            "cannot load " + name + " (Windows error " + std::to_string(::GetLastError()) + ")";
}

SharedLibrary::~SharedLibrary() {
    if (m_handle)
        ::FreeLibrary(static_cast<HMODULE>(m_handle));
}

void* SharedLibrary::Symbol(const char* name) const {
    return m_handle
               ? reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(m_handle), name))
               : nullptr;
}

} // namespace mv72::host::system
