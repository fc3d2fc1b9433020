// mv72-host settings: the plug-in's property list, shown or edited as a host's dialog does.
#include "commands/Commands.h"
#include "settings/PluginSettings.h"
#include "settings/PropertyEdit.h"
#include "settings/PropertyListView.h"
#include "commands/Session.h"
#include "kit/Text.h"

#include <iostream>

namespace mv72::host {

namespace {

// Prints each category, then the properties in it in the view's order: a plain property as "label:
// text", a combo as its label and one line per choice, with "(*)" marking the selected value.
void ShowList(const HostPropertyListView& view) {
    for (const std::wstring& c : view.categories) {
        std::cout << Utf8(c) << '\n';
        for (const Property& p : view.properties) {
            if (p.category != c)
                continue;
            if (!p.combo) {
                std::cout << "  " << Utf8(p.label) << ": " << Utf8(p.text) << '\n';
                continue;
            }
            std::cout << "  " << Utf8(p.label) << ":\n";
            for (const auto& [value, text] : p.choices)
                std::cout << "    " << (value == p.selected ? "(*) " : "( ) ") << value << "  "
                          << Utf8(text) << '\n';
        }
    }
}

void ShowOrSet(const Options& options, bool set, Plugin::IGroundBasedMIP& plugin,
               SettingsFile& settings) {
    // The plug-in takes the file's settings before its controller is asked for, so both the list
    // and any edit start from them.
    plugin.LoadSettings(&settings);
    Plugin::IPropertyListViewController* controller = plugin.GetPropertyListViewController();
    HostPropertyListView view;
    if (set) {
        EditProperty(*controller, view, options.setName, options.setValue);
        // The edit goes into the plug-in, then back into `settings`, and Save is handed the edited
        // property's key.
        plugin.SaveSettings(&settings);
        settings.Save(SettingKey(options.setName));
    }
    // A fresh view, filled after any edit, shows the values as they now stand.
    view = HostPropertyListView();
    controller->FillList(&view);
    ShowList(view);
}

int Settings(const Options& options, bool set) {
    SettingsFile settings = LoadSettingsFile(options, set);
    // A file not read whole would lose what was not read: it is refused before any edit.
    if (set)
        settings.CheckSavable();
    const std::unique_ptr<LoadedPlugin> loaded = LoadPlugin(options);
    // A Failure from ShowOrSet passes by the plug-in's catcher and comes out here, to reach
    // RunSettings.
    RunPlugin(*loaded, "with its settings",
              [&](Plugin::IGroundBasedMIP& plugin) { ShowOrSet(options, set, plugin, settings); });
    return kOk;
}

} // namespace

// Every Failure becomes its lines on standard error and its status.
int RunSettings(const Options& options, bool set) {
    try {
        return Settings(options, set);
    } catch (const Failure& failure) {
        return Said(failure);
    }
}

} // namespace mv72::host
