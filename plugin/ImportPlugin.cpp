#include "plugin/ImportPlugin.h"

#include "import/FileImport.h"

#include "MV72Version.h"

namespace {

// {79D2720C-030B-41CE-B928-C0F8236B371D}
constexpr GUID kPluginId = {
    0x79D2720C, 0x030B, 0x41CE, {0xB9, 0x28, 0xC0, 0xF8, 0x23, 0x6B, 0x37, 0x1D}};

constexpr const wchar_t* kCodeStartPosKey = L"CodeStartPos";
constexpr const wchar_t* kModeKey = L"vAnglvDist";

} // namespace

void* CImportPluginImpl::GetInterface(int type) {
    if (type < 0 || type > 2)
        return nullptr;
    AddRef();
    return static_cast<Plugin::IGroundBasedMIP*>(this);
}

BSTR CImportPluginImpl::GetName() {
    return ::SysAllocString(L"MV72");
}

#if PLUGIN_GETID_THROUGH_RESULT
GUID* CImportPluginImpl::GetId(GUID* result) {
    *result = kPluginId;
    return result;
}
#else
GUID CImportPluginImpl::GetId() {
    return kPluginId;
}
#endif

int CImportPluginImpl::GetVersion() {
    return MV72_VERSION_MAJOR;
}

void CImportPluginImpl::LoadSettings(Plugin::ISettingsReader* reader) {
    // Kept as stored: only the settings list enforces the range.
    Settings().codeStartPos =
        reader->ReadInt(kCodeStartPosKey, mv72::ImportSettings::kDefaultCodeStartPos);
    Settings().vAnglvDist = reader->ReadInt(kModeKey, 0) == 1;
}

void CImportPluginImpl::SaveSettings(Plugin::ISettingsWriter* writer) {
    writer->WriteInt(kCodeStartPosKey, Settings().codeStartPos);
    writer->WriteInt(kModeKey, Settings().vAnglvDist ? 1 : 0);
}

Plugin::IPropertyListViewController* CImportPluginImpl::GetPropertyListViewController() {
    return this;
}

BSTR CImportPluginImpl::GetFileFilter() {
    return ::SysAllocString(L"*.txt");
}

BSTR CImportPluginImpl::GetFormatName() {
    return GetName();
}

void CImportPluginImpl::Import(Plugin::IFileList* files, Plugin::IImportTarget* target) {
    files->Reset();
    while (files->HasCurrent()) {
        const wchar_t* current = files->GetCurrent();
        mv72::ImportFile(current ? current : L"", target, Settings().codeStartPos,
                         Settings().vAnglvDist);
        files->MoveNext();
    }
}
