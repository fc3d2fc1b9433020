// The LandXML writer's document, byte for byte, and its escaping.
#include "Sample.h"
#include "markup/XmlText.h"

#include <gtest/gtest.h>

namespace mv72::host::landxml {
namespace {

using markup::CommentText;
using markup::Escaped;
using markup::PutEscaped;

// Checked by hand against the sample's records: X is the northing, Y the easting; with two
// files, each CgPoint's name carries its file's number.
const char* const kSample = R"(<?xml version="1.0" encoding="UTF-8"?>
<LandXML xmlns="http://www.landxml.org/schema/LandXML-1.2" date="2024-06-14" time="09:30:00" version="1.2" language="English" readOnly="false">
  <Units>
    <Metric linearUnit="meter" areaUnit="squareMeter" volumeUnit="cubicMeter" temperatureUnit="celsius" pressureUnit="milliBars" angularUnit="decimal degrees" directionUnit="decimal degrees"/>
  </Units>
  <Survey>
    <SurveyHeader name="examples/traverse.txt"/>
    <Equipment>
      <InstrumentDetails id="instrument1">
        <Corrections/>
      </InstrumentDetails>
    </Equipment>
    <InstrumentSetup id="setup1" stationName="Ст1" instrumentHeight="1.52">
      <InstrumentPoint name="Ст1" pntRef="Ст1@1" code="ПП" desc="репер" timeStamp="2024-06-14T00:00:00"/>
      <Backsight azimuth="123.758333" circle="0">
        <BacksightPoint name="Ст1_азимут"/>
      </Backsight>
      <!-- line 5: "12x45" refused for horizontalAngle, left out -->
      <RawObservation setupID="setup1" targetHeight="1.7" zenithAngle="91.5" slopeDistance="120.345" horizDistance="120.3" vertDistance="-3.15" timeStamp="2024-06-15T00:00:00">
        <TargetPoint name="Т1"/>
      </RawObservation>
      <RawObservation setupID="setup1">
        <TargetPoint name="P&lt;&amp;&quot;&apos;&gt;1" pntRef="P&lt;&amp;&quot;&apos;&gt;1@1" code="a&amp;b" desc="tab&#9;here"/>
      </RawObservation>
      <RawObservation setupID="setup1">
        <TargetPoint name="P&lt;&amp;&quot;&apos;&gt;1" pntRef="P&lt;&amp;&quot;&apos;&gt;1@1" code="a&amp;b" desc="tab&#9;here"/>
      </RawObservation>
      <RawObservation setupID="setup1" horizAngle="10" horizDistance="100">
        <TargetPoint name="Т2" desc="угол"/>
      </RawObservation>
    </InstrumentSetup>
  </Survey>
  <CgPoints>
    <CgPoint name="Ст1@1" code="ПП" desc="репер" timeStamp="2024-06-14T00:00:00">5000.125 3000.5 150.25</CgPoint>
    <CgPoint name="P&lt;&amp;&quot;&apos;&gt;1@1" code="a&amp;b" desc="tab&#9;here">5100 3050.75</CgPoint>
  </CgPoints>
  <CgPoints>
    <CgPoint name="P&lt;&amp;&quot;&apos;&gt;1@1" code="a&amp;b" desc="tab&#9;here">5100 3050.75 151</CgPoint>
    <CgPoint name="Т2@1" desc="computed from station Ст1: угол">5098.6000 3017.8650 150.0000</CgPoint>
  </CgPoints>
  <Survey>
    <SurveyHeader name="b.txt"/>
    <Equipment>
      <InstrumentDetails id="instrument2">
        <Corrections/>
      </InstrumentDetails>
    </Equipment>
    <!-- line 1: observation "early" before any station, left out -->
    <!-- line 2: no instrument height for station "S2", 0 written -->
    <!-- line 2: date "20240230" is no date of the form yyyymmdd, left out -->
    <InstrumentSetup id="setup2" stationName="S2" instrumentHeight="0">
      <InstrumentPoint name="S2" desc="bell)"
                            "\xEF\xBF\xBD"
                            R"(--x-"/>
      <RawObservation setupID="setup2">
        <TargetPoint name="Ст1" pntRef="Ст1@2"/>
      </RawObservation>
    </InstrumentSetup>
  </Survey>
  <CgPoints>
    <CgPoint name="Ст1@2">10 20</CgPoint>
  </CgPoints>
</LandXML>
)";

// Expected output checked against Sample.cpp: each station becomes an InstrumentSetup with its
// date as a midnight timeStamp and its azimuth as a Backsight at circle 0. Each refused value is
// an XML comment before the next element. Instrument and setup ids count up across files. A
// repeated name, here P with its new height, opens a further CgPoints group. A computed point gets
// four decimals and a desc naming its station. The bell note keeps "--" because it sits in an
// attribute, and its control character becomes U+FFFD.
TEST(LandXmlWriter, SampleDocument) {
    // The whole document is compared as one string, so a change to attribute order, indentation,
    // number format or escaping anywhere fails this test.
    EXPECT_EQ(SampleDocument(), kSample);
}

// Attribute values and character data take references; comments take none and must not hold
// "--" or end in "-".
TEST(XmlText, Cleaning) {
    // Each case pairs a cleaner with its input and expected output. For CommentText, a space goes
    // after each hyphen that is followed by another hyphen or ends the text: "a---" becomes "a- -
    // - ". "<&>" stays as it is, but a control character still becomes U+FFFD.
    const struct {
        // A plain function pointer, so Escaped and CommentText, both taking string_view and
        // returning string, fit the same table.
        std::string (*clean)(std::string_view);
        // Kept as std::string rather than a C string so the case with an embedded NUL keeps all
        // five of its bytes.
        std::string in, out;
    } cases[] = {
        {Escaped, "plain Ст1", "plain Ст1"},
        {Escaped, "<a & 'b' \"c\">", "&lt;a &amp; &apos;b&apos; &quot;c&quot;&gt;"},
        {Escaped, "tab\tlf\ncr\r", "tab&#9;lf&#10;cr&#13;"},
        {Escaped, std::string("nul\0x", 5) + "\x1f", "nul\xEF\xBF\xBDx\xEF\xBF\xBD"}, // U+FFFD
        {Escaped, "\xEF\xBF\xBE", "\xEF\xBF\xBD"},                                    // U+FFFE
        {Escaped, "bad\xC3", "bad\xEF\xBF\xBD"},                                      // cut UTF-8
        // A surrogate, an overlong form and a cut sequence: U+FFFD for each byte that cannot
        // begin a character; a character beyond U+FFFF stays.
        {Escaped, "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {Escaped, "\xC0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {Escaped, "\xF0\x9F", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {Escaped, "\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!"},
        {CommentText, "a-b", "a-b"},
        {CommentText, "a--b", "a- -b"},
        {CommentText, "a---", "a- - - "},
        {CommentText, "<&>", "<&>"},
        {CommentText, "bell\x07", "bell\xEF\xBF\xBD"},
    };
    // Streaming c.in into the failure message shows which input failed, since the cases have no
    // names.
    for (const auto& c : cases)
        EXPECT_EQ(c.clean(c.in), c.out) << c.in;
}

} // namespace
} // namespace mv72::host::landxml
