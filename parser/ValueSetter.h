// A value's way to the target: one import target operation bound to the target.
#pragma once

#include "Plugin/ImportTarget.h"

#include <functional>

namespace mv72 {

using ValueSetter = std::function<void(double)>;

// A setter that calls `operation` of `target` with the value.
inline ValueSetter BindSetter(Plugin::IImportTarget* target,
                              void (Plugin::IImportTarget::*operation)(double)) {
    return std::bind(operation, target, std::placeholders::_1);
}

} // namespace mv72
