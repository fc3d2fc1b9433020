// The plug-in's interfaces and its one export. Results named BSTR are new system strings that
// the caller frees with SysFreeString.
#pragma once

#include "Plugin/Abi.h"
#include "Plugin/Enumerator.h"
#include "Plugin/ImportTarget.h"
#include "Plugin/Platform.h"
#include "Plugin/PropertyList.h"
#include "Plugin/RefCounted.h"

namespace Plugin {

// The host's settings store. Not counted.
struct ISettingsReader {
    virtual BSTR ReadString(const wchar_t* key, const wchar_t* defaultValue) = 0; // host's own
    // The stored value, or `defaultValue` when nothing is stored.
    virtual int ReadInt(const wchar_t* key, int defaultValue) = 0;

protected:
    ~ISettingsReader() = default;
};

struct ISettingsWriter {
    virtual void WriteString(const wchar_t* key, const wchar_t* value) = 0; // host's own
    virtual void WriteInt(const wchar_t* key, int value) = 0;

protected:
    ~ISettingsWriter() = default;
};

// The host's list of files to import; GetCurrent is the path, owned by the host. Not counted.
struct IFileList : IEnumerator<const wchar_t*> {
protected:
    ~IFileList() = default;
};

struct IPlugin : IRefCounted {
    // Types 0, 1 and 2 add a reference and return the object; other types return null.
    virtual void* GetInterface(int type) = 0;
    virtual BSTR GetName() = 0;
#if PLUGIN_GETID_THROUGH_RESULT
    // Windows hosts return structures from member functions through a result pointer that
    // follows `this`; GCC would put it first, so the slot is declared in that form here.
    virtual GUID* GetId(GUID* result) = 0;
    GUID GetId() {
        GUID id;
        GetId(&id);
        return id;
    }
#else
    virtual GUID GetId() = 0;
#endif
    virtual int GetVersion() = 0;
    virtual void LoadSettings(ISettingsReader* reader) = 0;
    virtual void SaveSettings(ISettingsWriter* writer) = 0;
    // The object's own controller; no reference is added.
    virtual IPropertyListViewController* GetPropertyListViewController() = 0;

protected:
    ~IPlugin() = default;
};

struct IFileImportPlugin : IPlugin {
    virtual BSTR GetFileFilter() = 0;
    virtual BSTR GetFormatName() = 0;
    // Imports every file of the list, in list order, into the target. The plug-in's own
    // failures never leave this call: a file that cannot be opened, read or held in memory
    // gives message 101 through the target, and the next file goes on. What an operation of
    // the host (target, converters, file list) throws passes through unchanged, after the
    // plug-in has released what it holds; only a host built by the same compiler can catch it.
    virtual void Import(IFileList* files, IImportTarget* target) = 0;

protected:
    ~IFileImportPlugin() = default;
};

struct IGroundBasedMIP : IFileImportPlugin {
protected:
    ~IGroundBasedMIP() = default;
};

} // namespace Plugin

// Creates the plug-in object with one reference, which the caller owns; null when there is no
// memory for it. Throws nothing.
extern "C" PLUGIN_EXPORT Plugin::IGroundBasedMIP* CreatePlugin();

using CreatePluginFunction = Plugin::IGroundBasedMIP* (*)();
