# What the command line says back: each usage error (status 2) on standard error only, every
# line after the program's name, with the closest name where one was misspelled; help for a
# command path. WORK_DIR, HOST, SETTINGS.
include(${CMAKE_CURRENT_LIST_DIR}/HostRun.cmake)

# usage(ARGS... EXPECT text): status 2, `text` on standard error, nothing on standard output.
function(usage)
  cmake_parse_arguments(PARSE_ARGV 0 CASE "" "EXPECT" "")
  run_host(EXIT 2 ARGS ${CASE_UNPARSED_ARGUMENTS})
  string(FIND "${err}" "mv72-host: ${CASE_EXPECT}\n" at)
  if(at EQUAL -1)
    message(SEND_ERROR "${CASE_UNPARSED_ARGUMENTS}: standard error lacks ${CASE_EXPECT}:\n${err}")
  endif()
  # Without its lines that begin with the prefix, standard error is its last line end.
  string(REGEX REPLACE "\nmv72-host: [^\n]*" "" rest "\n${err}")
  if(NOT rest STREQUAL "\n" OR NOT out STREQUAL "")
    message(SEND_ERROR "${CASE_UNPARSED_ARGUMENTS}: a line without the prefix, or output:\n"
      "--- standard output ---\n${out}--- standard error ---\n${err}")
  endif()
endfunction()

usage(import --fromat csv EXPECT "unknown option --fromat (did you mean --format?)")
usage(import --fromat=csv x.txt EXPECT "unknown option --fromat (did you mean --format?)")
usage(import --outptu x.csv EXPECT "unknown option --outptu (did you mean --output?)")
usage(--plugn x import EXPECT "unknown option --plugn (did you mean --plugin?)")
usage(import -x EXPECT "unknown option -x")
usage(imprt EXPECT "unknown command 'imprt' (did you mean import?)")
usage(settings st mode 1 EXPECT "unknown command 'st' (did you mean set?)")
usage(settings set mode 1 extra EXPECT "unexpected argument 'extra'")
usage(settings set mod 1 EXPECT "NAME: 'mod' is not code-start-pos or mode (did you mean mode?)")
usage(settings set mode EXPECT "VALUE is required")
usage(import --format cvs
  EXPECT "--format: 'cvs' is not text, json, csv, points, catalogue, landxml, dxf, geojson, svg, html or kml (did you mean csv?)")
usage(import --delimiter x EXPECT "--delimiter: 'x' is not ',', ';' (semicolon) or tab")
usage(import --mode 2 EXPECT "--mode: '2' is not 0 or 1")
# An empty value would pass for the option left out.
usage(import --output= x.txt EXPECT "--output: the value is empty")
usage(import --format geojson --crs= x.txt EXPECT "--crs: the value is empty")
usage(help settings st EXPECT "unknown command 'st' (did you mean set?)")
usage(info extra EXPECT "see 'mv72-host help info'")

# help(ARGS... EXPECT texts...): status 0, each text in the help on standard output.
function(help)
  cmake_parse_arguments(PARSE_ARGV 0 CASE "" "" "EXPECT")
  run_host(EXIT 0 ARGS ${CASE_UNPARSED_ARGUMENTS})
  foreach(text IN LISTS CASE_EXPECT)
    string(FIND "${out}" "${text}" at)
    if(at EQUAL -1)
      message(SEND_ERROR "${CASE_UNPARSED_ARGUMENTS}: the help lacks ${text}:\n${out}")
    endif()
  endforeach()
  set(out "${out}" PARENT_SCOPE)
endfunction()

help(help EXPECT "Usage: mv72-host [OPTIONS] SUBCOMMAND" "--settings")
help(help settings set EXPECT "Usage: mv72-host settings set [OPTIONS] NAME VALUE")
help(settings set --help EXPECT "Usage: mv72-host settings set [OPTIONS] NAME VALUE")
help(help import EXPECT "Usage: mv72-host import" "--code-start-pos N " "--mode 0|1 "
  "',' (default), ';' (semicolon) or tab")
string(ASCII 9 tab)
string(FIND "${out}" "${tab}" at)
if(NOT at EQUAL -1)
  message(SEND_ERROR "the help of import holds a TAB:\n${out}")
endif()
