// Cells of the page, each taken by the first thing drawn in it: what thins the plan out.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace mv72::host::svg {

class CellGrid {
public:
    CellGrid(double width, double height, double cellWidth, double cellHeight)
        : cellWidth_(cellWidth), cellHeight_(cellHeight),
          columns_(std::size_t(std::ceil(width / cellWidth)) + 1),
          rows_(std::size_t(std::ceil(height / cellHeight)) + 1), taken_(columns_ * rows_) {}

    // The cell's index for a place on the page (clamped to the page).
    std::size_t Cell(double x, double y) const {
        const auto clampTo = [](double v, std::size_t count) {
            return v <= 0 ? std::size_t(0) : std::min(std::size_t(v), count - 1);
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

private:
    double cellWidth_, cellHeight_;
    std::size_t columns_, rows_;
    std::vector<bool> taken_;
};

} // namespace mv72::host::svg
