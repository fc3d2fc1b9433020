# Places near the double's limit (17 followed by 307 zeros, which the converters accept), and
# points computed from them: each point beyond 1e9 m, or at no number at all, is left out of
# every format of points with one warning naming it, and what is left is drawn and listed as
# if it were alone. WORK_DIR, HOST, SETTINGS.
include(${CMAKE_CURRENT_LIST_DIR}/HostRun.cmake)

string(REPEAT 0 307 zeros)
set(far "17${zeros}")
# S1 stands far north; M1, measured from it, stays (without a sight line from S1); P1 is
# computed from S1; P2's distance (due east, so its easting) and P3's height difference are far,
# and M2's easting.
string(CONCAT book
  "1|S1|01111|#0.0000|1.5|${far}|3217.891|152.430|\r\n"
  "2|M1|22111||0|100|100|1|\r\n"
  "3|P1|23111||1.600|45.0000|90.0000|${far}|${far}|1\r\n"
  "4|S2|01111|#0.0000|1.5|100|200|10|\r\n"
  "5|P2|23111||1.600|90.0000|90.0000|${far}|${far}|1\r\n"
  "6|P3|23111||1.600|90.0000|90.0000|10|10|${far}\r\n"
  "7|P4|22111||0|110|120|1|\r\n"
  "8|M2|22111||0|110|-${far}|1|\r\n")
file(WRITE "${WORK_DIR}/far.txt" "${book}")

set(left_out "is left out of the points, its")
string(CONCAT warnings
  "mv72-host: warning: far.txt:1: station \"S1\" ${left_out} northing lying beyond 1e9 m\n"
  "mv72-host: warning: far.txt:3: point \"P1\" ${left_out} computed northing lying beyond 1e9 m\n"
  "mv72-host: warning: far.txt:5: point \"P2\" ${left_out} computed easting lying beyond 1e9 m\n"
  "mv72-host: warning: far.txt:6: point \"P3\" ${left_out} computed height lying beyond 1e9 m\n"
  "mv72-host: warning: far.txt:8: point \"M2\" ${left_out} easting lying beyond 1e9 m\n")

# Each format: the warnings in order, its three points M1, S2 and P4 (each format's mark of a
# point, then the names in order), and no number it cannot hold.
set(points_mark "\n[A-Z][0-9],")
set(points_names "\nM1,.*\nS2,.*\nP4,")
set(landxml_mark "<CgPoint ")
set(landxml_names "\"M1\".*\"S2\".*\"P4\"")
set(dxf_mark "INSERT[\r\n]")
set(dxf_names "[\r\n]M1[\r\n].*[\r\n]S2[\r\n].*[\r\n]P4[\r\n]")
set(geojson_mark "\"Feature\"")
set(geojson_names "\"M1\".*\"S2\".*\"P4\"")
set(svg_mark "<circle cx|l5.5 9.5h-11z")
set(svg_names ">S2<.*>M1<.*>P4<.*1 station, 2 points, 0 marked; drawn 1 station, 2 dots, 1 sight line")
set(html_mark "<tr><td>[A-Z][0-9]</td>")
set(html_names "<td>S2</td>.*<td>M1</td>.*<td>P4</td>.*1 station, 2 points, 0 marked; drawn")
foreach(format points landxml dxf geojson html svg)
  run_host(EXIT 0 ARGS ${SETTINGS} import --format ${format} far.txt)
  string(REGEX MATCHALL "mv72-host: warning:[^\n]*\n" shown "${err}")
  string(JOIN "" shown ${shown})
  expect_equal("${format}: warnings" "${shown}" "${warnings}")
  string(REGEX MATCHALL "${${format}_mark}" marks "${out}")
  list(LENGTH marks count)
  if(NOT count EQUAL 3 OR NOT out MATCHES "${${format}_names}")
    message(SEND_ERROR "${format}: not the points M1, S2 and P4:\n${out}")
  endif()
  # LandXML's observations keep their far distances; none of its points has one.
  if(format STREQUAL "landxml")
    string(REGEX MATCHALL "<CgPoint[^\n]*" out "${out}")
  endif()
  if(out MATCHES "[^a-z](inf|nan|INF|NAN)[^a-z]|[eE][+]?3[0-9][0-9]")
    message(SEND_ERROR "${format}: a far or no number:\n${out}")
  endif()
endforeach()
# The plan spans the points left, some 100 m: its scale bar is metres, not kilometres.
if(NOT out MATCHES ">[0-9.]+ m</text>")
  message(SEND_ERROR "svg: a scale bar for more than the points left:\n${out}")
endif()
