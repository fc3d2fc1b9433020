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
        : cellWidth_(cellWidth), cellHeight_(cellHeight), columns_(Count(width / cellWidth)),
          rows_(Count(height / cellHeight)), taken_(columns_ * rows_) {}

    // The cell's index for a place on the page (clamped to the page; no number at all is the
    // first cell).
    std::size_t Cell(double x, double y) const {
        const auto clampTo = [](double v, std::size_t count) {
            return !(v > 0) ? std::size_t(0) : v >= double(count - 1) ? count - 1 : std::size_t(v);
        };
        return clampTo(y / cellHeight_, rows_) * columns_ + clampTo(x / cellWidth_, columns_);
    }
    std::size_t Size() const { return taken_.size(); }
    // Whether the place's cell was free; it is taken from now on.
    bool Take(double x, double y) {
        const std::size_t cell = Cell(x, y);
        if (taken_[cell])
            return false;
        taken_[cell] = true;
        return true;
    }

    // A box's cells (corners clamped to the page as in Cell): whether all are free, and taking
    // them all. A box is judged by the cells it touches, so two boxes whose cells are apart
    // never overlap.
    bool Free(double left, double top, double right, double bottom) const {
        // A crowded plan turns most boxes down: their corners say so before every cell is read.
        if (taken_[Cell(left, top)] || taken_[Cell(right, bottom)] || taken_[Cell(right, top)] ||
            taken_[Cell(left, bottom)])
            return false;
        bool free = true;
        EachCell(left, top, right, bottom, [&](std::size_t cell) { return free = !taken_[cell]; });
        return free;
    }
    void Take(double left, double top, double right, double bottom) {
        EachCell(left, top, right, bottom, [&](std::size_t cell) { return taken_[cell] = 1; });
    }

private:
    // Visits the box's cells while `visit` returns true.
    template <typename Visit>
    void EachCell(double left, double top, double right, double bottom, Visit visit) const {
        const std::size_t first = Cell(left, top), last = Cell(right, bottom);
        const std::size_t r0 = first / columns_, c0 = first % columns_;
        const std::size_t r1 = last / columns_, c1 = last % columns_;
        for (std::size_t r = r0; r <= r1; ++r)
            for (std::size_t c = c0; c <= c1; ++c)
                if (!visit(r * columns_ + c))
                    return;
    }

    // Cells along a side: a page is some thousand units, so a side of no number, or of far
    // more, gets kMaxCells rather than an allocation it cannot have.
    static constexpr double kMaxCells = 1 << 14;
    static std::size_t Count(double cells) {
        return std::size_t(cells >= 0 && cells < kMaxCells ? std::ceil(cells) : kMaxCells) + 1;
    }

    double cellWidth_, cellHeight_;
    std::size_t columns_, rows_;
    std::vector<std::uint8_t> taken_; // a byte a cell: read far more often than a bit saves
};

} // namespace mv72::host::svg
