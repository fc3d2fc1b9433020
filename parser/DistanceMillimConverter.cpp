#include "DistanceMillimConverter.h"

CDistanceMillimConverter::CDistanceMillimConverter(Plugin::IConverterFactory* factory)
    : m_converter(
          Plugin::RefPtr<Plugin::IDistanceConverter>::Adopt(factory->GetDistanceConverter(0))) {}

bool CDistanceMillimConverter::Convert(const wchar_t* text, double& value) {
    if (!m_converter || !m_converter->Convert(text, value))
        return false;
    value /= 1000.0;
    return true;
}
