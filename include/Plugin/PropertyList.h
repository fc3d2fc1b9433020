// The settings list: the host's view and the plug-in's controller, and the drop-down items the
// plug-in hands to the view.
#pragma once

#include "Plugin/Enumerator.h"
#include "Plugin/Platform.h"
#include "Plugin/RefCounted.h"

namespace Plugin {

struct IComboItem : IRefCounted {
    virtual int GetValue() = 0;
    // A new BSTR on every call; the caller frees it with SysFreeString.
    virtual BSTR GetText() = 0;

protected:
    ~IComboItem() = default;
};

// The host's property list. Not counted; texts passed in are valid during the call only.
// The Reserved slots are the host's own operations, which the plug-in never calls; they are
// declared so that the slots after them stay where the host has them.
struct IPropertyListView {
    virtual void AddCategory(const wchar_t* caption) = 0;
    virtual void AddTextProperty(int id, bool flag, const wchar_t* label, const wchar_t* text) = 0;
    // The entries are valid during the call only; a host that keeps an item AddRefs it.
    virtual bool AddComboProperty(int id, bool flag, const wchar_t* label,
                                  IEnumerator<IComboItem*>* entries, int selected) = 0;
    virtual void Reserved3() = 0;
    // Stores a new BSTR that the caller frees.
    virtual void GetPropertyText(int id, BSTR* text) = 0;
    virtual void Reserved5() = 0;
    virtual void GetComboValue(int id, int* value) = 0;
    virtual void Reserved7() = 0;
    virtual void ShowMessage(const wchar_t* text, const wchar_t* caption) = 0;

protected:
    ~IPropertyListView() = default;
};

// The plug-in's settings controller; not counted, it lives as long as the plug-in object.
struct IPropertyListViewController {
    // Keeps the view (no reference) until the next FillList, and fills it.
    virtual void FillList(IPropertyListView* view) = 0;
    virtual bool ValidateProperty(int id) = 0;
    virtual bool Query() = 0;
    virtual void ApplyProperties() = 0;
    virtual void Notify() = 0;

protected:
    ~IPropertyListViewController() = default;
};

} // namespace Plugin
