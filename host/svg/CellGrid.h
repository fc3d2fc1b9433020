// Cells of the page, each taken by the first thing drawn in it: what thins the plan out.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mv72::host::svg {

class CellGrid {
public:
    CellGrid(double width, double height, double cellWidth, double cellHeight)
        : m_cellWidth(cellWidth), m_cellHeight(cellHeight), m_columns(Count(width / cellWidth)),
          m_rows(Count(height / cellHeight)), m_taken(m_columns * m_rows) {}

    // The cell's index for a place on the page (clamped to the page; no number at all is the
    // first cell).
    std::size_t Cell(double x, double y) const {
        const auto clampTo = [](double v, std::size_t count) {
            return !(v > 0) ? std::size_t(0) : v >= double(count - 1) ? count - 1 : std::size_t(v);
        };
        return clampTo(y / m_cellHeight, m_rows) * m_columns + clampTo(x / m_cellWidth, m_columns);
    }
    std::size_t Size() const { return m_taken.size(); }
    // Whether the place's cell was free; it is taken from now on.
    bool Take(double x, double y) {
        const std::size_t cell = Cell(x, y);
        if (m_taken[cell])
            return false;
        m_taken[cell] = true;
        return true;
    }

    // A box's cells (corners clamped to the page as in Cell): whether all are free, and taking
    // them all. A box is judged by the cells it touches, so two boxes whose cells are apart
    // never overlap.
    bool Free(double left, double top, double right, double bottom) const {
        // A crowded plan turns most boxes down: their corners say so before every cell is read.
        if (m_taken[Cell(left, top)] || m_taken[Cell(right, bottom)] || m_taken[Cell(right, top)] ||
            m_taken[Cell(left, bottom)])
            return false;
        bool free = true;
        EachCell(left, top, right, bottom, [&](std::size_t cell) { return free = !m_taken[cell]; });
        return free;
    }
    void Take(double left, double top, double right, double bottom) {
        EachCell(left, top, right, bottom, [&](std::size_t cell) { return m_taken[cell] = 1; });
    }

private:
    // Visits the box's cells while `visit` returns true.
    template <typename Visit>
    void EachCell(double left, double top, double right, double bottom, Visit visit) const {
        const std::size_t first = Cell(left, top), last = Cell(right, bottom);
        const std::size_t r0 = first / m_columns, c0 = first % m_columns;
        const std::size_t r1 = last / m_columns, c1 = last % m_columns;
        for (std::size_t r = r0; r <= r1; ++r)
            for (std::size_t c = c0; c <= c1; ++c)
                if (!visit(r * m_columns + c))
                    return;
    }

    // Cells along a side: a page is some thousand units, so a side of no number, or of far
    // more, gets kMaxCells rather than an allocation it cannot have.
    static constexpr double kMaxCells = 1 << 14;
    static std::size_t Count(double cells) {
        return std::size_t(cells >= 0 && cells < kMaxCells ? std::ceil(cells) : kMaxCells) + 1;
    }

    double m_cellWidth, m_cellHeight;
    std::size_t m_columns, m_rows;
    std::vector<std::uint8_t> m_taken; // a byte a cell: read far more often than a bit saves
};

} // namespace mv72::host::svg
