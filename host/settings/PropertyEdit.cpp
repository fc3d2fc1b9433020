#include "settings/PropertyEdit.h"

#include "kit/Text.h"
#include "settings/PluginSettings.h"

namespace mv72::host {

void EditProperty(Plugin::IPropertyListViewController& controller, HostPropertyListView& view,
                  const std::string& name, const std::string& value) {
    view = HostPropertyListView();
    controller.FillList(&view);
    // A refusal names the setting as the user gave it, and the value.
    const std::string given = name + " " + value + ": ";
    const int id = SettingName(name) == "mode" ? kModeProperty : kCodeStartPosProperty;
    if (id == kModeProperty && value != "0" && value != "1")
        throw Failure(given + "the mode is 0 or 1", kUsage);
    Property* property = view.Find(id);
    if (!property)
        throw Failure("the plug-in shows no property " + std::to_string(id));
    if (id == kModeProperty)
        property->selected = value == "1" ? 1 : 0;
    else
        property->text = Wide(value);

    if (!controller.ValidateProperty(id)) {
        std::vector<std::string> lines;
        for (const ShownMessage& m : view.messages)
            lines.push_back(given + Utf8(m.caption) + ": " + Utf8(m.text));
        throw Failure(std::move(lines));
    }
    controller.ApplyProperties();
}

} // namespace mv72::host
