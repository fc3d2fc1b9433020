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

int ShowOrSet(const Options& options, bool set, Plugin::IGroundBasedMIP& plugin,
              SettingsFile& settings) {
    plugin.LoadSettings(&settings);
    Plugin::IPropertyListViewController* controller = plugin.GetPropertyListViewController();
    HostPropertyListView view;
    if (set) {
        switch (EditProperty(*controller, view, options.setName, options.setValue)) {
        case EditResult::Applied:
            break;
        case EditResult::BadValue:
            return kUsage;
        case EditResult::BadName:
        case EditResult::Refused:
            return kFailed;
        }
        plugin.SaveSettings(&settings);
        std::string error;
        if (!settings.Save(SettingKey(options.setName), error)) {
            std::cerr << "mv72-host: " << error << '\n';
            return kFailed;
        }
    }
    view = HostPropertyListView();
    controller->FillList(&view);
    ShowList(view);
    return kOk;
}

} // namespace

int RunSettings(const Options& options, bool set) {
    SettingsFile settings = LoadSettingsFile(options, set);
    // A file not read whole would lose what was not read: it is refused before any edit.
    if (std::string error; set && !settings.CanSave(error)) {
        std::cerr << "mv72-host: " << error << '\n';
        return kFailed;
    }
    const std::unique_ptr<LoadedPlugin> loaded = LoadPlugin(options);
    if (!loaded)
        return kNoPlugin;
    int status = kOk;
    if (const auto failure = loaded->Run([&](Plugin::IGroundBasedMIP& plugin) {
            status = ShowOrSet(options, set, plugin, settings);
        })) {
        ReportPluginFailure("with its settings", *failure);
        return kFailed;
    }
    return status;
}

} // namespace mv72::host
