// A drop-down entry handed to the host: a value and its text, counted on one thread.
#pragma once

#include "Plugin/PropertyList.h"

#include <string>

namespace Plugin::Detail {

class CComboItem : public CRefCountedImpl<IComboItem, 0> {
public:
    CComboItem(int value, std::wstring text) : m_value(value), m_text(std::move(text)) {}

    int GetValue() override { return m_value; }
    // A new BSTR on every call; an empty text gives an empty BSTR, not null.
    BSTR GetText() override {
        return ::SysAllocStringLen(m_text.data(), static_cast<unsigned int>(m_text.size()));
    }

    using CRefCountedImpl::RefCount;

private:
    int m_value;
    std::wstring m_text;
};

} // namespace Plugin::Detail
