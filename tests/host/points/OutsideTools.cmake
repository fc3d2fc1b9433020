# The writers' sample files read by tools nobody here wrote: GDAL's ogrinfo opens the DXF and
# both GeoJSON files, finds every feature, two points where they belong and the CRS, local
# or the one given; xmllint finds the SVG well-formed and rsvg-convert renders it. Runs in FOLDER,
# which it removes at the end.
# cmake -DWRITE=write_drawing_samples -DFOLDER=... -P OutsideTools.cmake
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")

set(failures "")

# run(OUT program args...): the program's standard output; a failed run is a failure.
function(run out)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${FOLDER}" RESULT_VARIABLE status
    OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    set(failures "${failures}\n  ${ARGN}: status ${status}: ${errors}" PARENT_SCOPE)
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

# expect(TEXT what...): each `what` is found in TEXT.
function(expect text)
  foreach(what IN LISTS ARGN)
    string(FIND "${text}" "${what}" at)
    if(at EQUAL -1)
      set(failures "${failures}\n  not found: ${what}" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

run(ignored "${WRITE}" "${FOLDER}")

# The DXF, its blocks drawn inline: a POINT and three texts (name, height, code) for each of
# the 7 points, a LINE for each of the 4 computed ones; easting as X, northing as Y; the
# Cyrillic read through the drawing's code page.
run(summary ogrinfo -ro -al -so sample.dxf)
expect("${summary}" "Feature Count: 32")
run(dxf ogrinfo -ro -al sample.dxf)
expect("${dxf}" "POINT Z (3217.891 5123.456 152.43)" "POINT Z (3290.5 5180.25 153.01)"
  "Text (String) = Т1" "Text (String) = ГГС1" "Layer (String) = GGS1" "Layer (String) = STATIONS"
  "LINESTRING Z (3217.891 5123.456 152.43,3290.5 5180.25 153.01)")
# Read with its blocks apart: each point an INSERT of its kind's block at its place, with its
# attributes.
run(dxf ogrinfo --config DXF_INLINE_BLOCKS FALSE -ro -al sample.dxf)
expect("${dxf}" "BlockName (String) = STATION"
  "BlockAttributes (StringList) = (3:NAME Ст1,HEIGHT 152.43,CODE ПВ)\n  POINT Z (3217.891 5123.456 152.43)"
  "BlockAttributes (StringList) = (3:NAME Т1,HEIGHT 153.0100,CODE ГГС1)\n  POINT Z (3290.5 5180.25 153.01)"
  "BlockAttributes (StringList) = (3:NAME Ref,HEIGHT 150.112,CODE )\n  POINT Z (3137.891 4973.456 150.112)")

# The GeoJSON without and with a CRS. Without one it names a local system, which GDAL reads as
# such rather than taking GeoJSON's own, WGS 84, with its longitude and latitude.
run(summary ogrinfo -ro -al -so sample.geojson)
expect("${summary}" "Feature Count: 7" "ENGCRS[\"local coordinates of the field book\"")
if(summary MATCHES "GEOGCRS|WGS 84")
  set(failures "${failures}\n  sample.geojson reads as longitude and latitude")
endif()
run(geojson ogrinfo -ro -al sample.geojson)
expect("${geojson}" "POINT Z (3217.891 5123.456 152.43)" "POINT Z (3368.378 5269.27 152.664)"
  "name (String) = Т1" "origin (String) = computed")
run(summary ogrinfo -ro -al -so sample-crs.geojson)
expect("${summary}" "Feature Count: 7" "ID[\"EPSG\",28404]")

# The SVG.
run(ignored xmllint --noout sample.svg)
run(ignored rsvg-convert -o sample.png sample.svg)
if(EXISTS "${FOLDER}/sample.png")
  file(READ "${FOLDER}/sample.png" signature LIMIT 4 HEX)
  if(NOT signature STREQUAL "89504e47")
    set(failures "${failures}\n  sample.png is no PNG: ${signature}")
  endif()
else()
  set(failures "${failures}\n  rsvg-convert wrote no sample.png")
endif()

file(REMOVE_RECURSE "${FOLDER}")
if(failures)
  message(FATAL_ERROR "outside tools:${failures}")
endif()
