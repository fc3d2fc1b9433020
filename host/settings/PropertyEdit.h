// One edit of the plug-in's settings as a host's dialog makes it: fill the property list, set
// the property, let the plug-in validate it, apply it. Shared by `settings set` and the
// import's one-run overrides.
#pragma once

#include "settings/PropertyListView.h"

#include "Plugin/PropertyList.h"

#include <string>

namespace mv72::host {

enum class EditResult {
    Applied,
    BadName,  // said on standard error
    BadValue, // a mode other than 0 or 1; said on standard error
    Refused,  // the plug-in's message and its caption said on standard error
};

// `name` is code-start-pos or mode, as the user gave it: an option's (--mode) or a command's
// word (mode); a refusal begins with it and the value. The view is filled afresh and holds the
// list as edited.
EditResult EditProperty(Plugin::IPropertyListViewController& controller, HostPropertyListView& view,
                        const std::string& name, const std::string& value);

} // namespace mv72::host
