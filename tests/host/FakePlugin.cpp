// A stand-in plug-in library for the host's tests: for every file it delivers one station
// with one value, and it fails with an exception of its own (whose what() lives in this
// library) on a file whose name begins with "fail".
#include "Plugin/Plugin.h"

#include <cwchar>
#include <stdexcept>

namespace {

class FakeFailure final : public std::runtime_error {
public:
    FakeFailure() : std::runtime_error("") {}
    const char* what() const noexcept override { return "fake plug-in failure"; }
};

bool NamedFail(const wchar_t* path) {
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p; ++p)
        if (*p == L'/' || *p == L'\\')
            name = p + 1;
    return std::wcsncmp(name, L"fail", 4) == 0;
}

class FakePlugin final : public Plugin::CPluginImpl<Plugin::IGroundBasedMIP> {
public:
    void* GetInterface(int) override { return nullptr; }
    BSTR GetName() override { return nullptr; }
#if PLUGIN_GETID_THROUGH_RESULT
    GUID* GetId(GUID* result) override {
        *result = GUID{};
        return result;
    }
#else
    GUID GetId() override {
        return GUID{};
    }
#endif
    int GetVersion() override {
        return 1;
    }
    void LoadSettings(Plugin::ISettingsReader*) override {}
    void SaveSettings(Plugin::ISettingsWriter*) override {}
    Plugin::IPropertyListViewController* GetPropertyListViewController() override {
        return nullptr;
    }
    BSTR GetFileFilter() override {
        return nullptr;
    }
    BSTR GetFormatName() override {
        return nullptr;
    }

    void Import(Plugin::IFileList* files, Plugin::IImportTarget* target) override {
        for (files->Reset(); files->HasCurrent(); files->MoveNext()) {
            const wchar_t* path = files->GetCurrent();
            target->BeginFile(path);
            target->SetCurrentLine(0);
            if (NamedFail(path))
                throw FakeFailure();
            target->BeginStation(L"S");
            target->SetX(1.5);
            target->SetProgress(100);
        }
    }
};

} // namespace

extern "C" PLUGIN_EXPORT Plugin::IGroundBasedMIP* CreatePlugin() {
    auto* plugin = new FakePlugin;
    plugin->AddRef();
    return plugin;
}
