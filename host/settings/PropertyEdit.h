// One edit of the plug-in's settings as a host's dialog makes it: fill the property list, set
// the property, let the plug-in validate it, apply it. Shared by `settings set` and the
// import's one-run overrides.
#pragma once

#include "failure/Failure.h"
#include "settings/PropertyListView.h"

#include "Plugin/PropertyList.h"

#include <string>

namespace mv72::host {

// `name` is code-start-pos or mode, as the user gave it: an option's (--mode) or a command's
// word (mode); a refusal begins with it and the value. The view is filled afresh and holds the
// list as edited. Not applied, it throws a Failure: kUsage for a mode other than 0 or 1;
// kFailed for a property the plug-in does not show, or for the plug-in's refusal, a line for
// each of its messages with its caption.
void EditProperty(Plugin::IPropertyListViewController& controller, HostPropertyListView& view,
                  const std::string& name, const std::string& value);

} // namespace mv72::host
