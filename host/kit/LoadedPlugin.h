// A plug-in object together with the library it came from. The object is released before the
// library is unloaded, and every use of the plug-in goes through Run, which deals with a
// failure coming out of the plug-in while the library is still loaded.
#pragma once

#include "kit/PluginLibrary.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace mv72::host {

// Runs `call`, which calls into a plug-in, and returns the description of an exception that
// came out of it, or nothing. The exception's what() and destructor may live in the plug-in's
// library, so they are used here, before anything can unload it; only host-owned text leaves.
template <class Call> std::optional<std::string> CatchPluginFailure(Call&& call) noexcept {
    try {
        try {
            std::forward<Call>(call)();
            return std::nullopt;
        } catch (const std::exception& e) {
            return std::string(e.what());
        } catch (...) {
            return std::string("an exception of unknown type");
        }
    } catch (...) {
        return std::optional<std::string>(std::in_place); // no memory left to describe it
    }
}

class LoadedPlugin {
public:
    // Throws std::runtime_error naming the library when it cannot be loaded or makes no plug-in.
    explicit LoadedPlugin(const std::filesystem::path& library);
    ~LoadedPlugin() { m_plugin = {}; }
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    // Calls `call(plugin)`; the description of a failure that came out of it, or nothing.
    template <class Call> std::optional<std::string> Run(Call&& call) {
        return CatchPluginFailure([&] { call(*m_plugin.Get()); });
    }

private:
    PluginLibrary m_library;
    Plugin::RefPtr<Plugin::IGroundBasedMIP> m_plugin;
};

} // namespace mv72::host
