#include "ImportPlugin.h"

extern "C" PLUGIN_EXPORT Plugin::IGroundBasedMIP* CreatePlugin() {
    auto* plugin = new CImportPluginImpl;
    plugin->AddRef();
    return plugin;
}
