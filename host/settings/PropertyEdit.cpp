#include "settings/PropertyEdit.h"

#include "kit/Text.h"
#include "settings/PluginSettings.h"

#include <iostream>

namespace mv72::host {

EditResult EditProperty(Plugin::IPropertyListViewController& controller, HostPropertyListView& view,
                        const std::string& name, const std::string& value) {
    view = HostPropertyListView();
    controller.FillList(&view);
    // A refusal names the setting as the user gave it, and the value.
    const std::string given = "mv72-host: " + name + " " + value + ": ";
    const int id = SettingName(name) == "mode" ? kModeProperty : kCodeStartPosProperty;
    if (id == kModeProperty && value != "0" && value != "1") {
        std::cerr << given << "the mode is 0 or 1\n";
        return EditResult::BadValue;
    }
    Property* property = view.Find(id);
    if (!property) {
        std::cerr << "mv72-host: the plug-in shows no property " << id << '\n';
        return EditResult::BadName;
    }
    if (id == kModeProperty)
        property->selected = value == "1" ? 1 : 0;
    else
        property->text = Wide(value);

    if (!controller.ValidateProperty(id)) {
        for (const ShownMessage& m : view.messages)
            std::cerr << given << Utf8(m.caption) << ": " << Utf8(m.text) << '\n';
        return EditResult::Refused;
    }
    controller.ApplyProperties();
    return EditResult::Applied;
}

} // namespace mv72::host
