/*
 * Builds the LandXML writer's sample document by feeding one writer two files of StationData and
 * ObservationData, then returns what it wrote to the output stream. Calls go in file order:
 * BeginFile, then stations and observations in line order, then EndFile or, for the last file,
 * Finish.
 */
#include "Sample.h"

#include "landxml/LandXmlWriter.h"

#include <sstream>

namespace mv72::host::landxml {

std::string SampleDocument() {
    std::ostringstream out;
    std::stringstream scratch;
    // The header's date and time are taken from this pair, as kSample shows, so the document is
    // the same on every run.
    LandXmlWriter writer(out, scratch, {"2024-06-14", "09:30:00"}, true);

    writer.BeginFile("examples/traverse.txt");
    StationData st1;
    st1.line = 4;
    st1.name = L"Ст1";
    st1.instrumentHeight = 1.52;
    st1.x = 5000.125;
    st1.y = 3000.5;
    st1.z = 150.25;
    st1.azimuthPoint = L"Ст1_азимут";
    st1.azimuth = 123.758333;
    st1.code = L"ПП";
    st1.date = L"20240614";
    st1.note = L"репер";
    writer.Station(st1);

    // Reported before t1 on the same line, so the refusal comment comes just before t1's
    // RawObservation.
    writer.Refused(5, "12x45", "horizontalAngle");
    ObservationData t1;
    t1.line = 5;
    t1.name = L"Т1";
    t1.targetHeight = 1.7;
    t1.verticalAngle = 91.5;
    t1.slopeDistance = 120.345;
    t1.horizontalDistance = 120.3;
    t1.heightDifference = -3.15;
    t1.date = L"20240615";
    writer.Observation(t1);

    ObservationData p;
    p.line = 6;
    p.name = L"P<&\"'>1";
    p.x = 5100.0;
    p.y = 3050.75;
    p.code = L"a&b";
    p.note = L"tab\there";
    writer.Observation(p);
    p.line = 7; // the same point again: a CgPoints group holds a name once
    p.z = 151.0;
    writer.Observation(p);
    ObservationData t2;
    t2.line = 8;
    t2.name = L"Т2";
    t2.horizontalAngle = 10.0;
    t2.horizontalDistance = 100.0;
    t2.note = L"угол";
    // Station name, then x, y and z. These become the CgPoint's coordinates with four decimals,
    // and its desc is "computed from station" plus the station and the note.
    t2.computed = ComputedPlace{"Ст1", 5098.6, 3017.865, 150.0};
    writer.Observation(t2);
    writer.EndFile();

    writer.BeginFile("b.txt");
    ObservationData early;
    early.line = 1;
    early.name = L"early";
    early.horizontalAngle = 10.0;
    // No station has been given yet in this file, so the writer records a comment and leaves the
    // observation out.
    writer.Observation(early);
    StationData st2;
    st2.line = 2;
    st2.name = L"S2";
    const std::wstring bell = std::wstring(L"bell\x07") + L"--x-";
    st2.note = bell;
    // An impossible date: the station is still written, without a timeStamp, after a comment
    // saying the date was left out.
    st2.date = L"20240230";
    writer.Station(st2);
    ObservationData st1Again; // a name of the first file: told apart in CgPoints
    st1Again.line = 3;
    st1Again.name = L"Ст1";
    st1Again.x = 10.0;
    st1Again.y = 20.0;
    writer.Observation(st1Again);
    // No EndFile for b.txt: Finish still closes its Survey and writes its CgPoints and the closing
    // root element, as kSample shows.
    writer.Finish();
    return out.str();
}

} // namespace mv72::host::landxml
