#include "WholeNumber.h"

#include <boost/lexical_cast.hpp>

namespace mv72 {

std::optional<int> ParseWholeNumber(const std::wstring& text) {
    int value = 0;
    if (!boost::conversion::try_lexical_convert(text, value))
        return std::nullopt;
    return value;
}

std::wstring FormatWholeNumber(int value) {
    return boost::lexical_cast<std::wstring>(value);
}

} // namespace mv72
