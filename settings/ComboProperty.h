// Adding a drop-down property to the host's list from plain entries.
#pragma once

#include "Plugin/PropertyList.h"

#include <string>
#include <vector>

namespace Plugin {

struct ComboEntry {
    int value;
    std::wstring text;
};

// Makes one counted item per entry, hands them to the view's AddComboProperty behind an
// enumerator, and releases them afterwards: an item the view kept lives on with the view's
// reference. Returns AddComboProperty's result.
bool AddComboPropertyFromEntries(IPropertyListView* view, int id, bool flag, const wchar_t* label,
                                 const std::vector<ComboEntry>& entries, int selected);

} // namespace Plugin
