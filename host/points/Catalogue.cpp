/*
 * Find locates or makes a name's record through an open-addressing table of record indices, Keep
 * copies texts into shared blocks, and Take decides for each position whether it sets the place,
 * joins the mean or is held back. At rebuilds a place as the first position plus the mean offset.
 */
#include "points/Catalogue.h"

#include "survey/Degrees.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace mv72::host::points {

namespace {

constexpr std::size_t kBlock = 64 * 1024; // of the names' and codes' bytes

} // namespace

Catalogue::Catalogue(const survey::Tolerances& tolerances) : m_tolerances(tolerances) {}

void Catalogue::Clear() {
    // Swapped away so that a large file's memory goes back before the next one.
    std::deque<Record>().swap(m_records);
    std::vector<std::uint32_t>().swap(m_slots);
    std::vector<std::unique_ptr<char[]>>().swap(m_blocks);
    std::vector<Held>().swap(m_leftOut);
    m_blockLeft = 0;
    m_blockAt = nullptr;
}

Catalogue::Text Catalogue::Keep(std::string_view text) {
    // Empty texts take no bytes and come back as a null pointer with size 0.
    if (text.empty())
        return {};
    // The old block's remainder is abandoned; a text over 64 KiB gets a block of its own size.
    if (text.size() > m_blockLeft) {
        const std::size_t size = std::max(kBlock, text.size());
        // Not zeroed: every byte is written before it is read.
        m_blocks.push_back(std::unique_ptr<char[]>(new char[size]));
        m_blockAt = m_blocks.back().get();
        m_blockLeft = size;
    }
    char* const at = m_blockAt;
    std::memcpy(at, text.data(), text.size());
    m_blockAt += text.size();
    m_blockLeft -= text.size();
    return {at, std::uint32_t(text.size())};
}

void Catalogue::Grow() {
    // Sizes stay powers of two, starting at 64 and doubling, so masking the hash picks a slot;
    // every record is probed in again.
    std::vector<std::uint32_t> slots(std::max<std::size_t>(64, m_slots.size() * 2), 0);
    const std::size_t mask = slots.size() - 1;
    for (std::uint32_t i = 0; i < m_records.size(); ++i) {
        std::size_t at = std::hash<std::string_view>()(m_records[i].Name()) & mask;
        while (slots[at] != 0)
            at = (at + 1) & mask;
        slots[at] = i + 1;
    }
    m_slots.swap(slots);
}

// Grows first: 32 records in 64 slots give (32+1)*2 = 66 > 64, so 128 slots, and the probe then
// always meets a free slot.
std::uint32_t Catalogue::Find(std::string_view name) {
    // At most half full, so that a probe ends soon.
    if ((m_records.size() + 1) * 2 > m_slots.size())
        Grow();
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = std::hash<std::string_view>()(name) & mask;
    // Linear probing stops at the first free slot, which is where a new name goes.
    for (; m_slots[at] != 0; at = (at + 1) & mask) {
        if (m_records[m_slots[at] - 1].Name() == name)
            return m_slots[at] - 1;
    }
    const Text kept = Keep(name);
    m_records.push_back(Record{kept.at, nullptr, nullptr, kept.size, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                               0, 0, false, false});
    m_slots[at] = std::uint32_t(m_records.size());
    return std::uint32_t(m_records.size() - 1);
}

void Catalogue::Start(Record& record, const Point& point, bool given) {
    record.x0 = point.place.x;
    record.y0 = point.place.y;
    record.hasZ0 = point.place.z.has_value();
    record.z0 = point.place.z.value_or(0);
    record.dx = record.dy = record.dz = record.spread = 0;
    record.n = 1;
    record.nz = record.hasZ0 ? 1 : 0;
    record.firstLine = point.line;
    record.given = given;
}

void Catalogue::Take(const Point& point, std::string_view code, std::string_view date) {
    const std::uint32_t index = Find(point.name);
    Record& record = m_records[index];
    const auto takeText = [this](std::string_view text, const char*& at, std::uint32_t& size,
                                 bool replace) {
        // Without replace, the first non-empty text stays; an empty text never clears one.
        if (text.empty() || (size != 0 && !replace))
            return;
        const Text kept = Keep(text);
        at = kept.at;
        size = kept.size;
    };
    const auto takeCode = [&](bool replace) {
        takeText(code, record.code, record.codeSize, replace);
        takeText(date, record.date, record.dateSize, replace);
    };
    // The first given position wins over everything after it.
    if (record.given)
        return;
    // A given position restarts the record with n = 1, dropping any mean so far, and takes its
    // non-empty code and date.
    if (!point.IsComputed()) {
        Start(record, point, true);
        takeCode(true);
        return;
    }
    takeCode(false);
    if (record.n == 0) {
        Start(record, point, false);
        return;
    }
    const double ox = point.place.x - record.x0, oy = point.place.y - record.y0;
    const double distance = survey::Length(ox, oy);
    const bool height = point.place.z && record.hasZ0;
    const double oz = height ? *point.place.z - record.z0 : 0;
    // Written negated, so that a NaN distance or height difference is left out too.
    if (!(distance <= m_tolerances.horizontal) ||
        (height && !(std::fabs(oz) <= m_tolerances.vertical))) {
        // The station is kept in the blocks; the name is reached through the record index.
        m_leftOut.push_back(Held{index, point.line, distance, oz, height, Keep(point.station)});
        return;
    }
    record.dx += ox;
    record.dy += oy;
    record.spread = std::max(record.spread, distance);
    ++record.n;
    if (!point.place.z)
        return;
    if (record.hasZ0) {
        record.dz += oz;
        ++record.nz;
    } else {
        record.hasZ0 = true;
        record.z0 = *point.place.z;
        record.nz = 1;
    }
}

Catalogue::Row Catalogue::At(std::size_t i) const {
    const Record& r = m_records[i];
    Row row;
    row.name = r.Name();
    row.code = {r.code, r.codeSize};
    row.date = {r.date, r.dateSize};
    row.given = r.given;
    row.positions = r.n;
    row.spread = r.spread;
    // The first position adds a zero offset: x0 = 1000 and a second position at 1000.02 give dx =
    // 0.02 and n = 2, so x = 1000.01.
    row.place.x = r.x0 + r.dx / r.n;
    row.place.y = r.y0 + r.dy / r.n;
    if (r.hasZ0)
        row.place.z = r.z0 + r.dz / r.nz;
    return row;
}

} // namespace mv72::host::points
