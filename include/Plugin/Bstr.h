// RAII holder for a system string received from the other side of the boundary.
#pragma once

#include "Plugin/Platform.h"

#include <memory>
#include <string>

namespace Plugin {

struct BstrFree {
    void operator()(OLECHAR* text) const noexcept { ::SysFreeString(text); }
};

// Owns one BSTR and frees it with SysFreeString. Adopt a received BSTR by constructing from
// it; hand one out with release().
using UniqueBstr = std::unique_ptr<OLECHAR, BstrFree>;

// The characters of a BSTR as a wide string; a null BSTR reads as the empty text.
inline std::wstring ToWString(const UniqueBstr& text) {
    return text ? std::wstring(text.get(), ::SysStringLen(text.get())) : std::wstring();
}

} // namespace Plugin
