#include "plugin/ImportPlugin.h"

#include <new>

extern "C" PLUGIN_EXPORT Plugin::IGroundBasedMIP* CreatePlugin() {
    auto* plugin = new (std::nothrow) CImportPluginImpl;
    if (plugin)
        plugin->AddRef();
    return plugin;
}
