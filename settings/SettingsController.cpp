// The settings list: the code start position as text (property 0) and the operating mode as a
// drop-down (property 1).
#include "plugin/ImportPlugin.h"
#include "plugin/Messages.h"

#include "Plugin/Bstr.h"
#include "settings/ComboProperty.h"
#include "settings/WholeNumber.h"

#include <vector>

namespace {

enum PropertyId : int { kCodeStartPosProperty = 0, kModeProperty = 1 };

constexpr int kMinCodeStartPos = 1;
constexpr int kMaxCodeStartPos = 39;

// The current text of a text property; a view that hands out none gives the empty text.
std::wstring PropertyText(Plugin::IPropertyListView* view, int id) {
    BSTR raw = nullptr;
    view->GetPropertyText(id, &raw);
    const Plugin::UniqueBstr text(raw);
    return Plugin::ToWString(text);
}

} // namespace

void CImportPluginImpl::FillList(Plugin::IPropertyListView* view) {
    m_view = view;

    // One text for the labels, fetched in turn, as a missing label would show the one before.
    std::wstring label;
    mv72::LoadMessage(mv72::kMsgCodeCategory, label);
    view->AddCategory(label.c_str());

    mv72::LoadMessage(mv72::kMsgCodeStartPosLabel, label);
    const std::wstring position = mv72::FormatWholeNumber(m_codeStartPos);
    view->AddTextProperty(kCodeStartPosProperty, true, label.c_str(), position.c_str());

    const std::vector<Plugin::ComboEntry> modes = {
        {1, mv72::Message(mv72::kMsgModeAngleAndSlope)},
        {0, mv72::Message(mv72::kMsgModeHeightAndHorizontal)},
    };

    mv72::LoadMessage(mv72::kMsgFormatCategory, label);
    view->AddCategory(label.c_str());

    mv72::LoadMessage(mv72::kMsgModeLabel, label);
    Plugin::AddComboPropertyFromEntries(view, kModeProperty, true, label.c_str(), modes,
                                        m_vAnglvDist ? 1 : 0);
}

bool CImportPluginImpl::ValidateProperty(int id) {
    if (id != kCodeStartPosProperty)
        return true;
    const std::optional<int> position = mv72::ParseWholeNumber(PropertyText(m_view, id));
    if (position && *position >= kMinCodeStartPos && *position <= kMaxCodeStartPos)
        return true;

    const std::wstring text = mv72::Message(mv72::kMsgCodeStartPosRange);
    const std::wstring caption = mv72::Message(mv72::kMsgErrorCaption);
    m_view->ShowMessage(text.c_str(), caption.c_str());
    return false;
}

bool CImportPluginImpl::Query() {
    return true;
}

void CImportPluginImpl::ApplyProperties() {
    // A text that is not a number (one that validation refused) changes neither setting; the
    // range is validation's to enforce, so any whole number is stored.
    const std::optional<int> position =
        mv72::ParseWholeNumber(PropertyText(m_view, kCodeStartPosProperty));
    if (!position)
        return;
    m_codeStartPos = *position;
    int mode = 0;
    m_view->GetComboValue(kModeProperty, &mode);
    m_vAnglvDist = mode == 1;
}

void CImportPluginImpl::Notify() {}
