#include "kit/PluginLibrary.h"

#include "kit/LibraryLoading.h"

#include <stdexcept>

namespace mv72::host {

std::filesystem::path PluginLibrary::DefaultPath() {
    return system::ExecutableDirectory() / system::PluginFileName();
}

PluginLibrary::PluginLibrary(const std::filesystem::path& path) {
    std::string error;
    m_handle = system::OpenLibrary(path, error);
    if (!m_handle)
        throw std::runtime_error("cannot load plug-in " + path.u8string() + ": " + error);
    m_create = reinterpret_cast<CreatePluginFunction>(system::FindSymbol(m_handle, "CreatePlugin"));
    if (!m_create) {
        system::CloseLibrary(m_handle);
        throw std::runtime_error("no CreatePlugin in " + path.u8string());
    }
}

PluginLibrary::~PluginLibrary() {
    system::CloseLibrary(m_handle);
}

Plugin::RefPtr<Plugin::IGroundBasedMIP> PluginLibrary::CreatePlugin() const {
    return Plugin::RefPtr<Plugin::IGroundBasedMIP>::Adopt(m_create());
}

} // namespace mv72::host
