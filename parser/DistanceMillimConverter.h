// Distances written in millimetres: the host's unit-0 converter reads the number, and the
// result is divided by 1000.
#pragma once

#include "Plugin/ImportTarget.h"
#include "Plugin/RefPtr.h"

class CDistanceMillimConverter : public Plugin::CRefCountedImpl<Plugin::IDistanceConverter, 0> {
public:
    // Obtains the wrapped converter from `factory` (unit 0). Starts with no reference.
    explicit CDistanceMillimConverter(Plugin::IConverterFactory* factory);

    bool Convert(const wchar_t* text, double& value) override;

private:
    Plugin::RefPtr<Plugin::IDistanceConverter> m_converter;
};
