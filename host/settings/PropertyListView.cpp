#include "settings/PropertyListView.h"

#include "Plugin/Bstr.h"

namespace mv72::host {

Property* HostPropertyListView::Find(int id) {
    for (Property& property : properties)
        if (property.id == id)
            return &property;
    return nullptr;
}

void HostPropertyListView::AddCategory(const wchar_t* caption) {
    categories.emplace_back(caption ? caption : L"");
}

void HostPropertyListView::AddTextProperty(int id, bool, const wchar_t* label,
                                           const wchar_t* text) {
    Property property;
    property.id = id;
    property.category = categories.empty() ? L"" : categories.back();
    property.label = label ? label : L"";
    property.text = text ? text : L"";
    properties.push_back(std::move(property));
}

bool HostPropertyListView::AddComboProperty(int id, bool, const wchar_t* label,
                                            Plugin::IEnumerator<Plugin::IComboItem*>* entries,
                                            int selected) {
    Property property;
    property.id = id;
    property.category = categories.empty() ? L"" : categories.back();
    property.label = label ? label : L"";
    property.combo = true;
    property.selected = selected;
    // The items are valid during this call only; their values and texts are copied.
    for (entries->Reset(); entries->HasCurrent(); entries->MoveNext()) {
        Plugin::IComboItem* item = entries->GetCurrent();
        const Plugin::UniqueBstr text(item->GetText());
        property.choices.emplace_back(item->GetValue(), Plugin::ToWString(text));
    }
    properties.push_back(std::move(property));
    return true;
}

void HostPropertyListView::GetPropertyText(int id, BSTR* text) {
    const Property* property = Find(id);
    const std::wstring value = property ? property->text : L"";
    *text = ::SysAllocStringLen(value.data(), static_cast<unsigned int>(value.size()));
}

void HostPropertyListView::GetComboValue(int id, int* value) {
    const Property* property = Find(id);
    *value = property ? property->selected : 0;
}

void HostPropertyListView::ShowMessage(const wchar_t* text, const wchar_t* caption) {
    messages.push_back({caption ? caption : L"", text ? text : L""});
}

} // namespace mv72::host
