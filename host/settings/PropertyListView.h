// The reference host's property list: remembers what the plug-in adds, lets the command line
// edit it, and keeps the messages the plug-in shows.
#pragma once

#include "Plugin/PropertyList.h"

#include <string>
#include <utility>
#include <vector>

namespace mv72::host {

struct Property {
    int id = 0;
    std::wstring category;
    std::wstring label;
    bool combo = false;
    std::wstring text;                                 // text property
    std::vector<std::pair<int, std::wstring>> choices; // drop-down: value and text
    int selected = 0;
};

struct ShownMessage {
    std::wstring caption;
    std::wstring text;
};

class HostPropertyListView final : public Plugin::IPropertyListView {
public:
    std::vector<std::wstring> categories;
    std::vector<Property> properties;
    std::vector<ShownMessage> messages;

    Property* Find(int id);

    void AddCategory(const wchar_t* caption) override;
    void AddTextProperty(int id, bool flag, const wchar_t* label, const wchar_t* text) override;
    bool AddComboProperty(int id, bool flag, const wchar_t* label,
                          Plugin::IEnumerator<Plugin::IComboItem*>* entries, int selected) override;
    void Reserved3() override {}
    void GetPropertyText(int id, BSTR* text) override;
    void Reserved5() override {}
    void GetComboValue(int id, int* value) override;
    void Reserved7() override {}
    void ShowMessage(const wchar_t* text, const wchar_t* caption) override;
};

} // namespace mv72::host
