// The coordinate catalogue of one file: each distinct name once, with the position a surveyor
// takes for it. A given position (a station's record, a coordinate observation) wins; else the
// mean of the computed positions that agree with the first computed one, within the horizontal
// tolerance and, where both have heights, the vertical one, as the survey's pairs are judged.
//
// Memory grows with the distinct names, not with the positions: a name keeps one record of
// running sums, its texts lie in blocks shared by all, and its slot in a hash table is an index.
// Only the positions left out of a mean are kept one by one (a blunder each), for they can be
// named only once the file has shown whether the point has a given position after all.
#pragma once

#include "points/Point.h"
#include "survey/Checks.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace mv72::host::points {

class Catalogue {
public:
    // A row: where the point lies, from what, and how many positions agree.
    struct Row {
        std::string_view name, code, date; // the date as the field book gives it
        Position place;
        bool given = false;
        std::uint32_t positions = 0; // used: 1 for a given one
        double spread = 0; // m, the largest horizontal distance of one from the first used
    };
    // A computed position left out of its point's mean.
    struct LeftOut {
        std::string_view name, station;
        int line = 0, firstLine = 0;
        double distance = 0;      // m, horizontally from the first computed position
        std::optional<double> dz; // its height minus the first's, where both have one
    };

    explicit Catalogue(const survey::Tolerances& tolerances);
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

    // Forgets the file before.
    void Clear();
    // A position of the point `point.name`; `code` and `date` are the record's (empty when
    // none): a row takes those of the record that gave its place, or of its first computed
    // one, or where that has none of the first that has.
    void Take(const Point& point, std::string_view code, std::string_view date);

    std::size_t Size() const { return m_records.size(); }
    // The i-th name, in the order of first appearance.
    Row At(std::size_t i) const;
    // The positions left out, in the field book's order, of points that have no given position.
    template <class Use> void ForEachLeftOut(Use&& use) const {
        for (const Held& held : m_leftOut)
            if (!m_records[held.record].given)
                use(LeftOut{m_records[held.record].Name(), held.Station(), held.line,
                            m_records[held.record].firstLine, held.distance,
                            held.hasDz ? std::optional<double>(held.dz) : std::nullopt});
    }

private:
    struct Text {
        const char* at = nullptr;
        std::uint32_t size = 0;
        std::string_view View() const { return {at, size}; }
    };
    // One distinct name: the first used position and the sums of the others' offsets from it
    // (offsets keep the digits a sum of large coordinates would lose).
    struct Record {
        const char* name;
        const char* code;
        const char* date;
        std::uint32_t nameSize, codeSize, dateSize;
        double x0, y0, z0;   // the first used position, its height the first used height
        double dx, dy, dz;   // the sums of the offsets from it
        double spread;       // the largest horizontal offset
        std::uint32_t n, nz; // positions used, heights used
        std::int32_t firstLine;
        bool given, hasZ0;
        std::string_view Name() const { return {name, nameSize}; }
    };
    struct Held {
        std::uint32_t record;
        std::int32_t line;
        double distance, dz;
        bool hasDz;
        Text station;
        std::string_view Station() const { return station.View(); }
    };

    // The name's record, made when it is new.
    std::uint32_t Find(std::string_view name);
    Text Keep(std::string_view text);
    void Start(Record& record, const Point& point, bool given);
    void Grow();

    survey::Tolerances m_tolerances;
    std::deque<Record> m_records;       // no copying as it grows
    std::vector<std::uint32_t> m_slots; // record index + 1; 0 free
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::size_t m_blockLeft = 0;
    char* m_blockAt = nullptr;
    std::vector<Held> m_leftOut;
};

} // namespace mv72::host::points
