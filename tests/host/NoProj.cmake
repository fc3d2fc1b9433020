# A build without PROJ (Windows in this round): --crs EPSG:N still names the GeoJSON's system,
# and what needs PROJ (--to-crs, a system that is no EPSG code, kml) ends with status 2 saying
# so. WORK_DIR, HOST, SETTINGS, SOURCE_DIR.
include(${CMAKE_CURRENT_LIST_DIR}/HostRun.cmake)

file(COPY "${SOURCE_DIR}/tests/data/traverse-gk.txt" DESTINATION "${WORK_DIR}")

run_host(EXIT 0 ARGS ${SETTINGS} import --format geojson --crs EPSG:28407 traverse-gk.txt)
string(FIND "${out}" "\"crs\":{\"type\":\"name\",\"properties\":{\"name\":\"urn:ogc:def:crs:EPSG::28407\"}}" at)
if(at EQUAL -1)
  message(SEND_ERROR "geojson --crs EPSG:28407 names no system:\n${out}")
endif()

set(no_proj "needs PROJ, which this build has not")
set(cases
  "--format|points|--crs|EPSG:28407|--to-crs|EPSG:32637" "--to-crs ${no_proj}"
  "--format|kml|--crs|EPSG:28407" "--format kml ${no_proj}"
  "--format|geojson|--crs|+proj=tmerc +lon_0=39" "--crs: this build has no PROJ: a coordinate system is EPSG: and its number, such as EPSG:28404")
while(cases)
  list(POP_FRONT cases arguments expected)
  string(REPLACE "|" ";" arguments "${arguments}")
  run_host(EXIT 2 ARGS ${SETTINGS} import ${arguments} traverse-gk.txt)
  string(FIND "${err}" "mv72-host: ${expected}\n" at)
  if(at EQUAL -1 OR NOT out STREQUAL "")
    message(SEND_ERROR "${arguments}: standard error lacks ${expected}, or output:\n${out}\n${err}")
  endif()
endwhile()
file(REMOVE "${WORK_DIR}/traverse-gk.txt")
