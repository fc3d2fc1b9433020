#include "dxf/DxfWriter.h"

#include "dxf/DxfText.h"
#include "kit/Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <ostream>
#include <string_view>

namespace mv72::host::dxf {
namespace {

// A number's text, written once however often a point repeats it: exact, or with `decimals`
// places when computed.
struct NumberText {
    char text[kFixedRoom]; // not cleared: what lies past `size` is copied, never written out
    std::size_t size = 0;
    NumberText(double value, std::optional<int> decimals)
        : size(std::size_t((decimals ? PutFixed(text, value, *decimals) : PutExact(text, value)) -
                           text)) {}
    std::string_view View() const { return {text, size}; }
};

// The codes below 100 as a group writes them, "  8\r\n", each padded to eight bytes so that it
// goes in one move: a point's entities have some forty groups.
struct ShortCode {
    char text[8];
};
constexpr auto kShortCodes = [] {
    std::array<ShortCode, 100> codes{};
    for (int code = 0; code < 100; ++code)
        codes[std::size_t(code)] = {{' ', code < 10 ? ' ' : char('0' + code / 10),
                                     char('0' + code % 10), '\r', '\n', 0, 0, 0}};
    return codes;
}();

// A group: its code right-aligned in three characters, then its value, each on a line.
// Written straight into the text, without a string for each number: a point takes a dozen.
struct Group {
    static constexpr std::size_t kShortNumber = 16;
    TextBuilder& text;
    void Code(int code) {
        if (unsigned(code) < std::size(kShortCodes)) { // as the entities' groups all are
            char* const at = text.Room(sizeof(ShortCode));
            std::memcpy(at, kShortCodes[code].text, sizeof(ShortCode));
            text.Advance(at + 5);
            return;
        }
        char digits[5] = {' ', ' ', ' ', '\r', '\n'}; // codes run from 0 to 999
        for (int i = 2; i >= 0 && (code > 0 || i == 2); --i, code /= 10)
            digits[i] = char('0' + code % 10);
        text.Put(std::string_view(digits, sizeof digits));
    }
    Group& operator()(int code, std::string_view value) {
        Code(code);
        char* at = text.Room(value.size() + 2);
        std::memcpy(at, value.data(), value.size());
        at[value.size()] = '\r';
        at[value.size() + 1] = '\n';
        text.Advance(at + value.size() + 2);
        return *this;
    }
    // Most numbers are short: their room's start goes in one copy of fixed size, a few moves,
    // where a copy of a size known only when running is a call of memcpy.
    Group& operator()(int code, const NumberText& number) {
        if (number.size > kShortNumber)
            return (*this)(code, number.View());
        Code(code);
        char* const at = text.Room(kShortNumber + 2);
        std::memcpy(at, number.text, kShortNumber);
        at[number.size] = '\r';
        at[number.size + 1] = '\n';
        text.Advance(at + number.size + 2);
        return *this;
    }
    // Texts a point repeats (its layer, the text height) as pieces of fixed room.
    Group& operator()(int code, const Piece& value) {
        Code(code);
        value.PutTo(text);
        text.Put(std::string_view("\r\n", 2));
        return *this;
    }
    Group& operator()(int code, const char* value) {
        return (*this)(code, std::string_view(value));
    }
    Group& operator()(int code, double value) {
        char number[kFixedRoom];
        return (*this)(code,
                       std::string_view(number, std::size_t(PutExact(number, value) - number)));
    }
    Group& operator()(int code, double value, int decimals) {
        char number[kFixedRoom];
        return (*this)(code, std::string_view(
                                 number, std::size_t(PutFixed(number, value, decimals) - number)));
    }
    Group& operator()(int code, int value) {
        Code(code);
        text.PutInt(value);
        text.Put(std::string_view("\r\n", 2));
        return *this;
    }
};

// A place's coordinates as the groups 10/20/30 (or 11/21/31 with base 11) write them.
struct PlaceText {
    NumberText x, y;
    std::optional<NumberText> z;
    PlaceText(double east, double north, const std::optional<double>& height,
              std::optional<int> decimals)
        : x(east, decimals), y(north, decimals) {
        if (height)
            z.emplace(*height, decimals);
    }
};

void Place(Group& g, int base, const PlaceText& place) {
    g(base, place.x)(base + 10, place.y);
    if (place.z)
        g(base + 20, *place.z);
}

bool Finite(const points::Position& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && (!p.z || std::isfinite(*p.z));
}

// AutoCAD colour numbers: red stations, grey sight lines, codes in turn from yellow on.
constexpr int kStationColour = 1;
constexpr int kPointColour = 7;
constexpr int kSightLineColour = 8;
constexpr int kCodeColours[] = {2, 3, 4, 5, 6, 30, 140, 210};

const char* BlockOf(points::Kind kind) {
    switch (kind) {
    case points::Kind::Station:
        return kStationBlock;
    case points::Kind::Measured:
        return kMeasuredBlock;
    case points::Kind::Computed:
        break;
    }
    return kComputedBlock;
}

// Each attribute's prompt and place from the point, in text heights: the name above and right,
// the height and the code in lines below it.
struct AttributeLayout {
    const char* prompt;
    double right, up;
};
constexpr AttributeLayout kAttributes[std::size(kAttributeTags)] = {
    {"Name", 0.5, 0.5}, {"Height", 0.5, -1.0}, {"Code", 0.5, -2.5}};

} // namespace

DxfWriter::DxfWriter(std::ostream& out, std::iostream& scratch, const Options& options)
    : m_out(out), m_scratch(scratch), m_options(options), m_textHeight(Exact(options.textHeight)) {}

std::optional<int> DxfWriter::Decimals(bool computed) const {
    return computed ? std::optional<int>(m_options.decimals) : std::nullopt;
}

std::string_view DxfWriter::Layer(const points::Point& p) {
    if (p.kind == points::Kind::Station)
        return kStationLayer;
    if (!p.code)
        return kPointLayer;
    // Points mostly repeat a few codes: each code's layer is worked out once.
    const auto known = m_layerOfCode.find(*p.code);
    if (known != m_layerOfCode.end())
        return known->second;
    const std::string_view layer = NewLayer(*p.code);
    if (m_layerOfCode.size() < 2 * kMaxCodeLayers)
        m_layerOfCode.emplace(*p.code, layer);
    return layer;
}

std::string_view DxfWriter::NewLayer(std::string_view code) {
    char room[kLayerNameRoom];
    const std::string_view name(room, PutLayerName(room, code));
    if (name.empty())
        return kPointLayer;
    // A code spelt as a fixed layer's name shares that layer.
    for (const char* fixed : {kStationLayer, kPointLayer, kSightLineLayer, "0"})
        if (name == fixed)
            return fixed;
    if (const auto known = m_layerNames.find(name); known != m_layerNames.end())
        return *known;
    if (m_codeLayers.size() >= kMaxCodeLayers)
        return kPointLayer;
    const std::string_view layer = *m_codeLayers.emplace(name).first;
    m_layerNames.insert(layer);
    return layer;
}

void DxfWriter::Extend(double x, double y, double z) {
    const double v[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        m_min[i] = m_empty ? v[i] : std::min(m_min[i], v[i]);
        m_max[i] = m_empty ? v[i] : std::max(m_max[i], v[i]);
    }
    m_empty = false;
}

void DxfWriter::Add(const points::Point& p) {
    if (!Finite(p.place))
        return;
    const Piece layer(Layer(p));
    // East is the drawing's X, north its Y.
    const double x = p.place.y, y = p.place.x;
    Extend(x, y, p.place.z.value_or(0));
    const PlaceText place(x, y, p.place.z, Decimals(p.IsComputed() || p.transformed));

    Group g{m_entities};
    if (m_options.sightLines && p.kind != points::Kind::Station && p.sightFrom &&
        Finite(*p.sightFrom)) {
        g(0, "LINE")(8, kSightLineLayer);
        Place(g, 10,
              PlaceText(p.sightFrom->y, p.sightFrom->x, p.sightFrom->z, Decimals(p.transformed)));
        Place(g, 11, place);
    }
    g(0, "INSERT")(8, layer)(66, 1)(2, BlockOf(p.kind));
    Place(g, 10, place);
    const double h = m_options.textHeight;
    // The attributes stand in a column: one easting's text serves each that shares it.
    std::optional<NumberText> right;
    for (std::size_t i = 0; i < std::size(kAttributeTags); ++i) {
        g(0, "ATTRIB")(8, layer);
        if (i == 0 || kAttributes[i].right != kAttributes[i - 1].right)
            right.emplace(x + kAttributes[i].right * h, Decimals(true));
        g(10, *right);
        g(20, NumberText(y + kAttributes[i].up * h, Decimals(true)));
        if (place.z)
            g(30, *place.z);
        g(40, m_textHeight);
        g.Code(1);
        if (i == 0)
            PutTextValue(m_entities, p.name);
        else if (i == 1 && place.z)
            m_entities.Put(place.z->View());
        else if (i == 2 && p.code)
            PutTextValue(m_entities, *p.code);
        m_entities.Put("\r\n");
        g(2, kAttributeTags[i])(70, 0);
    }
    g(0, "SEQEND")(8, layer);
    // Points gather until they outgrow the scratch's block, and then go to its stream in one
    // piece rather than being copied into the block.
    if (m_entities.Size() > points::Scratch::kBlock)
        HandEntities();
}

void DxfWriter::HandEntities() {
    m_scratch.Write(m_entities.View());
    m_entities.Clear();
}

void DxfWriter::Finish() {
    if (m_finished)
        return;
    HandEntities();
    WriteHeader();
    WriteTables();
    WriteBlocks();
    TextBuilder text;
    Group g{text};
    g(0, "SECTION")(2, "ENTITIES");
    m_out << text.View();
    m_scratch.CopyTo(m_out, "the drawing's entities");
    text.Clear();
    g(0, "ENDSEC")(0, "EOF");
    m_out << text.View();
    m_out.flush();
    m_scratch.Clear();
    m_finished = true;
}

void DxfWriter::WriteHeader() {
    TextBuilder text;
    Group g{text};
    g(0, "SECTION")(2, "HEADER");
    g(9, "$ACADVER")(1, "AC1009");
    g(9, "$DWGCODEPAGE")(3, kCodePage);
    g(9, "$INSBASE")(10, 0.0)(20, 0.0)(30, 0.0);
    const int places = m_options.decimals;
    g(9, "$EXTMIN")(10, m_min[0], places)(20, m_min[1], places)(30, m_min[2], places);
    g(9, "$EXTMAX")(10, m_max[0], places)(20, m_max[1], places)(30, m_max[2], places);
    g(9, "$TEXTSIZE")(40, m_options.textHeight);
    g(0, "ENDSEC");
    m_out << text.View();
}

// The attributes' places in a block are sizes of the text, not values computed from
// observations: written exactly, whatever --precision says. A block holds a POINT only, so that
// a reader that draws each INSERT's block in its place finds a point there, as before blocks.
void DxfWriter::WriteBlocks() {
    TextBuilder text;
    Group g{text};
    const double h = m_options.textHeight;
    g(0, "SECTION")(2, "BLOCKS");
    for (const char* block : {kStationBlock, kMeasuredBlock, kComputedBlock}) {
        // Flag 2: the block has attributes to fill in.
        g(0, "BLOCK")(8, "0")(2, block)(70, 2)(10, 0.0)(20, 0.0)(30, 0.0)(3, block);
        // On layer 0, the point takes the layer (and its colour) of each INSERT.
        g(0, "POINT")(8, "0")(10, 0.0)(20, 0.0)(30, 0.0);
        for (std::size_t i = 0; i < std::size(kAttributeTags); ++i) {
            g(0, "ATTDEF")(8, "0");
            g(10, kAttributes[i].right * h)(20, kAttributes[i].up * h)(30, 0.0)(40, m_textHeight);
            g(1, "")(3, kAttributes[i].prompt)(2, kAttributeTags[i])(70, 0);
        }
        g(0, "ENDBLK")(8, "0");
    }
    g(0, "ENDSEC");
    m_out << text.View();
}

void DxfWriter::WriteTables() {
    TextBuilder text;
    Group g{text};
    g(0, "SECTION")(2, "TABLES");
    g(0, "TABLE")(2, "LTYPE")(70, 1);
    g(0, "LTYPE")(2, "CONTINUOUS")(70, 0)(3, "Solid line")(72, 65)(73, 0)(40, 0.0);
    g(0, "ENDTAB");

    const auto layer = [&g](const std::string& name, int colour) {
        g(0, "LAYER")(2, name)(70, 0)(62, colour)(6, "CONTINUOUS");
    };
    g(0, "TABLE")(2, "LAYER")(70, 4 + int(m_codeLayers.size()));
    layer("0", kPointColour);
    layer(kStationLayer, kStationColour);
    layer(kPointLayer, kPointColour);
    layer(kSightLineLayer, kSightLineColour);
    std::size_t i = 0;
    for (const std::string& name : m_codeLayers)
        layer(name, kCodeColours[i++ % std::size(kCodeColours)]);
    g(0, "ENDTAB");

    g(0, "TABLE")(2, "STYLE")(70, 1);
    g(0, "STYLE")(2, "STANDARD")(70, 0)(40, 0.0)(41, 1.0)(50, 0.0)(71, 0)(42, 2.5)(3, "txt")(4, "");
    g(0, "ENDTAB");
    g(0, "ENDSEC");
    m_out << text.View();
}

} // namespace mv72::host::dxf
