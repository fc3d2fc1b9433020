// The import target's value and text operations, described once: the host's target, every
// report (text labels, CSV columns, JSON keys) and the trace take them from this table.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace mv72::host {

// In the order of the CSV columns, which every report follows.
enum class Field {
    InstrumentHeight,
    TargetHeight,
    X,
    Y,
    Z,
    HorizontalAngle,
    VerticalAngle,
    SlopeDistance,
    HorizontalDistance,
    HeightDifference,
    AzimuthPoint,
    Azimuth,
    Code,
    Date,
    Note,
};

enum class Quantity { Distance, Angle, Text };

struct Operation {
    Field field;
    std::string_view call;  // the target operation, as the trace shows it
    std::string_view key;   // JSON key and CSV column
    std::string_view label; // in the readable listing
    Quantity quantity;
};

inline constexpr std::size_t kFieldCount = std::size_t(Field::Note) + 1;

// The measured values of a record: the fields before the azimuth.
inline constexpr std::size_t kMeasuredCount = std::size_t(Field::AzimuthPoint);

inline constexpr std::array<Operation, kFieldCount> kOperations = {{
    {Field::InstrumentHeight, "SetInstrumentHeight", "instrumentHeight", "instrument height",
     Quantity::Distance},
    {Field::TargetHeight, "SetTargetHeight", "targetHeight", "target height", Quantity::Distance},
    {Field::X, "SetX", "x", "X", Quantity::Distance},
    {Field::Y, "SetY", "y", "Y", Quantity::Distance},
    {Field::Z, "SetZ", "z", "Z", Quantity::Distance},
    {Field::HorizontalAngle, "SetHorizontalAngle", "horizontalAngle", "horizontal angle",
     Quantity::Angle},
    {Field::VerticalAngle, "SetVerticalAngle", "verticalAngle", "vertical angle", Quantity::Angle},
    {Field::SlopeDistance, "SetSlopeDistance", "slopeDistance", "slope distance",
     Quantity::Distance},
    {Field::HorizontalDistance, "SetHorizontalDistance", "horizontalDistance",
     "horizontal distance", Quantity::Distance},
    {Field::HeightDifference, "SetHeightDifference", "heightDifference", "height difference",
     Quantity::Distance},
    {Field::AzimuthPoint, "AddAzimuth", "azimuthPoint", "azimuth to", Quantity::Text},
    {Field::Azimuth, "SetAzimuth", "azimuth", "azimuth", Quantity::Angle},
    {Field::Code, "SetPointCode", "code", "code", Quantity::Text},
    {Field::Date, "SetDate", "date", "date", Quantity::Text},
    {Field::Note, "SetNote", "note", "note", Quantity::Text},
}};

constexpr const Operation& OperationOf(Field field) {
    return kOperations[std::size_t(field)];
}

constexpr bool TableInFieldOrder() {
    for (std::size_t i = 0; i < kFieldCount; ++i)
        if (std::size_t(kOperations[i].field) != i)
            return false;
    return true;
}
static_assert(TableInFieldOrder(), "the table is indexed by Field");

} // namespace mv72::host
