// The plug-in object: identity, settings, the settings list and the import entry.
#pragma once

#include "Plugin/Plugin.h"
#include "settings/SettingsList.h"

class CImportPluginImpl : public Plugin::CPluginImpl<Plugin::IGroundBasedMIP>,
                          public mv72::CSettingsList {
public:
    // IPlugin
    void* GetInterface(int type) override;
    BSTR GetName() override;
#if PLUGIN_GETID_THROUGH_RESULT
    using Plugin::IPlugin::GetId;
    GUID* GetId(GUID* result) override;
#else
    GUID GetId() override;
#endif
    int GetVersion() override;
    void LoadSettings(Plugin::ISettingsReader* reader) override;
    void SaveSettings(Plugin::ISettingsWriter* writer) override;
    Plugin::IPropertyListViewController* GetPropertyListViewController() override;

    // IFileImportPlugin
    BSTR GetFileFilter() override;
    BSTR GetFormatName() override;
    void Import(Plugin::IFileList* files, Plugin::IImportTarget* target) override;
};
