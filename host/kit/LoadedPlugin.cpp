#include "kit/LoadedPlugin.h"

#include <stdexcept>

namespace mv72::host {

LoadedPlugin::LoadedPlugin(const std::filesystem::path& library) : m_library(library) {
    if (const auto failure = CatchPluginFailure([&] { m_plugin = m_library.CreatePlugin(); }))
        throw std::runtime_error("CreatePlugin failed: " + *failure);
    if (!m_plugin)
        throw std::runtime_error("CreatePlugin returned no plug-in");
}

} // namespace mv72::host
