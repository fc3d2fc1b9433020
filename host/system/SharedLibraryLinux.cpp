#include "system/SharedLibrary.h"

#include <dlfcn.h>

namespace mv72::host::system {

// Its symbols stay its own (RTLD_LOCAL): nothing else in the process resolves to them.
SharedLibrary::SharedLibrary(const std::string& name)
    : m_handle(::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (!m_handle)
        m_error = ::dlerror();
}

SharedLibrary::~SharedLibrary() {
    if (m_handle)
        ::dlclose(m_handle);
}

void* SharedLibrary::Symbol(const char* name) const {
    return m_handle ? ::dlsym(m_handle, name) : nullptr;
}

} // namespace mv72::host::system
