#include "trace/ProgressText.h"

#include "kit/Text.h"

namespace mv72::host {

namespace {

char* PutDigit(char* at, long n) {
    *at = char('0' + n);
    return at + 1;
}

} // namespace

char* PutProgress(char* at, float percent) {
    // Between 0 and 1000 a float is finer than a thousandth, so thousandths that round to it
    // are its shortest text: any other text as short lies a thousandth away, outside the
    // float's interval. The float of the thousandths is checked to be this one.
    if (!(percent > 0.0f && percent < 1000.0f))
        return PutNumber(at, percent);
    // Rounded without the C library's call: a candidate, which the check below confirms.
    const auto thousandths = static_cast<long>(double(percent) * 1000.0 + 0.5);
    if (float(double(thousandths) / 1000.0) != percent)
        return PutNumber(at, percent);
    // Fixed notation: the exponent form is never shorter above a thousandth.
    const long whole = thousandths / 1000, fraction = thousandths % 1000;
    if (whole >= 100)
        at = PutDigit(at, whole / 100);
    if (whole >= 10)
        at = PutDigit(at, whole / 10 % 10);
    at = PutDigit(at, whole % 10);
    if (fraction == 0)
        return at;
    *at++ = '.';
    at = PutDigit(at, fraction / 100);
    if (fraction % 100 != 0) {
        at = PutDigit(at, fraction / 10 % 10);
        if (fraction % 10 != 0)
            at = PutDigit(at, fraction % 10);
    }
    return at;
}

} // namespace mv72::host
