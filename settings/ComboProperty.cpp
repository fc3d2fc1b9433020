#include "settings/ComboProperty.h"

#include "settings/ComboItem.h"
#include "settings/EnumeratorImpl.h"
#include "Plugin/RefPtr.h"

namespace Plugin {

bool AddComboPropertyFromEntries(IPropertyListView* view, int id, bool flag, const wchar_t* label,
                                 const std::vector<ComboEntry>& entries, int selected) {
    // The owners hold our one reference on each item during the call; the enumerator hands
    // out the plain pointers.
    std::vector<RefPtr<IComboItem>> owners;
    std::vector<IComboItem*> items;
    owners.reserve(entries.size());
    items.reserve(entries.size());
    for (const ComboEntry& entry : entries) {
        owners.push_back(
            RefPtr<IComboItem>::Share(new Detail::CComboItem(entry.value, entry.text)));
        items.push_back(owners.back().Get());
    }
    CEnumeratorImpl<std::vector<IComboItem*>> enumerator(items);
    const bool result = view->AddComboProperty(id, flag, label, &enumerator, selected);

    // Released in entry order.
    for (RefPtr<IComboItem>& owner : owners)
        owner = RefPtr<IComboItem>();
    return result;
}

} // namespace Plugin
