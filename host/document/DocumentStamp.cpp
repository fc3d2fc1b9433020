// The date and time of a dated document: the run's, or SOURCE_DATE_EPOCH's.
#include "document/DocumentStamp.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace mv72::host {

namespace {

// Days since 1970-01-01 as a civil date (the proleptic Gregorian calendar).
void CivilDate(long long days, long long& year, unsigned& month, unsigned& day) {
    // Shifts the count to start at 0000-03-01, so each year runs March to February with the leap
    // day last; for example 1970-01-01, day 0, becomes 719468.
    days += 719468;
    // Eras are 400-year cycles of 146097 days, and subtracting 146096 first makes the division
    // round down for negative days.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = unsigned(days - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Month counted from March as 0, with 153 days in each five months: day 306 of 1969's era-year
    // gives 10, January.
    const unsigned shifted = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    month = shifted < 10 ? shifted + 3 : shifted - 9;
    // January and February, shifted 10 and 11, belong to the next civil year.
    year = (long long)yearOfEra + era * 400 + (month <= 2);
}

std::string TwoDigits(long long n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

} // namespace

bool StampFromEnvironment(DocumentStamp& stamp) {
    long long seconds = 0;
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        char* end = nullptr;
        errno = 0;
        seconds = std::strtoll(epoch, &end, 10);
        // Years of four digits only, as the document's date takes them.
        if (!*epoch || *end || errno || seconds < 0 || seconds > 253402300799LL)
            return false;
    } else {
        seconds = std::chrono::duration_cast<std::chrono::seconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
    }
    long long year = 0;
    unsigned month = 0, day = 0;
    CivilDate(seconds / 86400, year, month, day);
    const long long second = seconds % 86400;
    stamp.date = std::to_string(year) + '-' + TwoDigits(month) + '-' + TwoDigits(day);
    stamp.time =
        TwoDigits(second / 3600) + ':' + TwoDigits(second / 60 % 60) + ':' + TwoDigits(second % 60);
    return true;
}

} // namespace mv72::host
