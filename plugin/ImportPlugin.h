// The plug-in object: identity, settings, the settings list controller and the import entry.
#pragma once

#include "Plugin/Plugin.h"

#include <cstdint>
#include <string>

class CImportPluginImpl : public Plugin::CPluginImpl<Plugin::IGroundBasedMIP>,
                          public Plugin::IPropertyListViewController {
public:
    static constexpr std::int32_t kDefaultCodeStartPos = 22;

    // IPlugin
    void* GetInterface(int type) override;
    BSTR GetName() override;
#if defined(_WIN32) && !defined(_MSC_VER)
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

    // IPropertyListViewController
    void FillList(Plugin::IPropertyListView* view) override;
    bool ValidateProperty(int id) override;
    bool Query() override;
    void ApplyProperties() override;
    void Notify() override;

    // Imports one file into the target; reports a file that cannot be read (101) or that
    // holds no record (102) through the target.
    void ImportFile(const std::wstring& path, Plugin::IImportTarget* target);

private:
    Plugin::IPropertyListView* m_view = nullptr; // the host's; no reference is held
    std::int32_t m_codeStartPos = kDefaultCodeStartPos;
    bool m_vAnglvDist = false; // true: vertical angle and slope distance (mode 1)
};
