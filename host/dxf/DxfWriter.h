// Points as an ASCII DXF drawing of release 12 (AC1009), which every CAD program reads.
//
// Entities, with heights as Z and the easting as the drawing's X, the northing as its Y (north
// up):
//   INSERT  each point, of its kind's block (STATION, MEASURED_POINT, COMPUTED_POINT) at its
//           place; on the layer of its code (DxfText's LayerName), POINTS without one, STATIONS
//           for a station; followed by its attributes (ATTRIB) NAME, HEIGHT and CODE, which
//           CAD programs' attribute tools read as a table, and SEQEND;
//   LINE    with sight lines, from the station to each point it observed, on SIGHT_LINES.
// Each block holds a POINT at its base point and the attributes' definitions (ATTDEF); a CAD
// user may redefine a kind's block to draw its own symbol.
// A point without a height lies at Z 0. Texts are in code page 1251 ($DWGCODEPAGE ANSI_1251).
//
// The layer table must come before the entities, and the codes are known only at the end: the
// entities wait in a scratch stream the caller gives (a temporary file keeps memory
// independent of the number of points) and are copied after the tables by Finish. Memory
// holds the layer names: past kMaxCodeLayers codes, further codes' points go on POINTS.
#pragma once

#include "kit/Text.h"
#include "kit/TextBuilder.h"
#include "points/Drawing.h"
#include "points/Point.h"
#include "points/Scratch.h"
#include "wording/Piece.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace mv72::host::dxf {

struct Options {
    bool sightLines = false;
    double textHeight = 1.0; // the attributes', in drawing units (metres): 2 mm at 1:500
    // Places of what is computed (points from observations, labels' places, the extents); the
    // field book's coordinates keep every digit.
    int decimals = kDefaultDecimals;
};

inline constexpr std::size_t kMaxCodeLayers = 1000;
inline constexpr const char* kStationLayer = "STATIONS";
inline constexpr const char* kPointLayer = "POINTS";
inline constexpr const char* kSightLineLayer = "SIGHT_LINES";
inline constexpr const char* kStationBlock = "STATION";
inline constexpr const char* kMeasuredBlock = "MEASURED_POINT";
inline constexpr const char* kComputedBlock = "COMPUTED_POINT";
// The attributes' tags, in the order each INSERT's ATTRIBs come.
inline constexpr const char* kAttributeTags[] = {"NAME", "HEIGHT", "CODE"};

class DxfWriter final : public points::Drawing {
public:
    DxfWriter(std::ostream& out, std::iostream& scratch, const Options& options);
    DxfWriter(const DxfWriter&) = delete;
    DxfWriter& operator=(const DxfWriter&) = delete;

    // A point whose place is no finite number is left out.
    void Add(const points::Point& point) override;
    // Writes the drawing: header, tables, the entities, the end.
    void Finish() override;

private:
    // How a value is written: with the decimals of computed ones, or exactly.
    std::optional<int> Decimals(bool computed) const;
    std::string_view Layer(const points::Point& point);
    std::string_view NewLayer(std::string_view code);
    void Extend(double x, double y, double z);
    void HandEntities();
    void WriteHeader();
    void WriteTables();
    void WriteBlocks();

    std::ostream& m_out;
    points::Scratch m_scratch;
    Options m_options;
    std::set<std::string, std::less<>> m_codeLayers; // in the table's order
    // The same names, looked up for each point whose code is not in m_layerOfCode.
    std::unordered_set<std::string_view> m_layerNames;
    // Names in m_codeLayers or the fixed ones; at most 2 kMaxCodeLayers codes.
    std::unordered_map<std::string, std::string_view> m_layerOfCode;
    TextBuilder m_entities; // the points not yet in the scratch
    Piece m_textHeight;     // as written
    double m_min[3] = {0, 0, 0}, m_max[3] = {0, 0, 0};
    bool m_empty = true;
    bool m_finished = false;
};

} // namespace mv72::host::dxf
