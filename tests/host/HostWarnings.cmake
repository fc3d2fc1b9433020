# The host's warnings about a field book's bytes: each case's bytes, the lines standard error
# must show before the import and with the file, and the exit status with --strict (without it,
# 0 for every case) and what --strict then adds to standard error. WORK_DIR, HOST, SOURCE_DIR,
# SETTINGS.
include(${CMAKE_CURRENT_LIST_DIR}/HostRun.cmake)

string(ASCII 26 eof)
set(record "1|A|00011|a|1|2|3|4|\r\n")
set(warning "mv72-host: warning:")
set(not_record "looks like a record but is not one, so the plug-in ignores it")

set(cases eight_fields end_mark refused clean utf8 both)
set(eight_fields_bytes "x\r\n1|A|00011|a|1|2|3|4\r\n2|B|00011|a|1|2|3|4|\r\n")
set(eight_fields_err "${warning} eight_fields.txt:2: ${not_record}: 8 fields where a record has at least 9\n")
set(eight_fields_strict 1)
set(eight_fields_strict_err "mv72-host: --strict: 1 warning\n")
set(end_mark_bytes "${record}${eof}${record}")
set(end_mark_err "${warning} end_mark.txt:2: a 0x1A byte (end-of-file mark) ends the plug-in's input here; 22 bytes after it were not read\n")
set(end_mark_strict 1)
set(end_mark_strict_err "mv72-host: --strict: 1 warning\n")
# A refused value is no warning of the host's, but --strict counts it.
set(refused_bytes "1|S|00011||12x45|1|2|3|\r\n")
set(refused_err "")
set(refused_strict 1)
set(refused_strict_err "mv72-host: --strict: 1 value refused\n")
# A single 0x1A byte at the end is how old editors end a file: nothing is lost.
set(clean_bytes "${record}${eof}")
set(clean_err "")
set(clean_strict 0)
set(clean_strict_err "")
file(READ "${SOURCE_DIR}/tests/data/traverse.utf8.txt" utf8_bytes)
set(utf8_early "mv72-host: utf8.txt looks like UTF-8 text, not code page 866: try --encoding utf-8\n")
set(utf8_err "")
set(utf8_strict 1)
set(utf8_strict_err "mv72-host: --strict: 10 values refused, 1 warning\n")
set(both_bytes "1|A|00011|a|1|2\r\n1|S|00011||12x45|1|2|3|\r\n1|A|00011|a|1|2|3|4\r\n")
string(CONCAT both_err
  "${warning} both.txt:1: ${not_record}: 6 fields where a record has at least 9\n"
  "${warning} both.txt:3: ${not_record}: 8 fields where a record has at least 9\n")
set(both_strict 1)
set(both_strict_err "mv72-host: --strict: 1 value refused, 2 warnings\n")

# Each case alone with --strict; then all of them at once in each format, where standard
# error must show every case's warnings in order (csv lists each file's summary there too).
set(all_files)
set(all_early)
set(all_err)
foreach(case IN LISTS cases)
  file(WRITE "${WORK_DIR}/${case}.txt" "${${case}_bytes}")
  run_host(EXIT ${${case}_strict} ARGS ${SETTINGS} import --strict ${case}.txt)
  expect_equal("${case} with --strict: standard error" "${err}"
    "${${case}_early}${${case}_err}${${case}_strict_err}")
  list(APPEND all_files ${case}.txt)
  string(APPEND all_early "${${case}_early}")
  string(APPEND all_err "${${case}_err}")
endforeach()
string(PREPEND all_err "${all_early}")
string(APPEND all_err "mv72-host: 6 files imported, 0 failed\n")
foreach(format csv text json)
  run_host(EXIT 0 ARGS ${SETTINGS} import --format ${format} ${all_files})
  string(REGEX REPLACE "[a-z0-9_]+.txt: imported[^\n]*\n" "" err "${err}")
  expect_equal("${format}: standard error" "${err}" "${all_err}")
endforeach()

# The JSON document holds each file's warnings.
string(JSON warnings GET "${out}" files 0 warnings 0)
string(JSON line GET "${warnings}" line)
string(JSON kind GET "${warnings}" kind)
expect_equal("JSON warning" "${line} ${kind}" "2 not-a-record")

# However many warnings of a kind a file has, standard error shows 20 and counts the rest in
# one line; --all-warnings shows every one, JSON holds every one and --strict counts them all.
# 5000 lines that are not records (more than JSON holds in memory), and 22 stations that are
# not oriented (formats of points).
set(many_bytes "${record}")
set(unoriented_bytes "")
foreach(i RANGE 1 5000)
  string(APPEND many_bytes "${i}|A|00011|a\r\n")
  if(i LESS 23)
    string(APPEND unoriented_bytes "${i}|S${i}|00011||1.5|5200|64300|151|\r\n"
      "${i}|P${i}|21011||1.5|10.25|90.5|45.678|\r\n")
  endif()
endforeach()
file(WRITE "${WORK_DIR}/many.txt" "${many_bytes}")
file(WRITE "${WORK_DIR}/unoriented.txt" "${unoriented_bytes}")
set(more "more like this in")
# Each case: the options and file, the warning lines shown, then how the line that counts the
# rest begins (or none).
set(limit_cases many many_all unoriented unoriented_all)
set(many "text;many.txt;20;mv72-host: warning: … and 4980 ${more} many.txt (not-a-record")
set(many_all "text;--all-warnings;many.txt;5000;none")
set(unoriented "points;unoriented.txt;20;mv72-host: warning: … and 2 ${more} unoriented.txt (not-oriented")
set(unoriented_all "points;--all-warnings;unoriented.txt;22;none")
foreach(case IN LISTS limit_cases)
  list(POP_BACK ${case} rest)
  list(POP_BACK ${case} shown)
  run_host(EXIT 0 ARGS ${SETTINGS} import --format ${${case}})
  string(REGEX MATCHALL "mv72-host: warning: [a-z]+.txt:[0-9]+: " lines "${err}")
  list(LENGTH lines count)
  set(expected YES)
  if(rest STREQUAL "none")
    set(expected NO)
    set(rest "${more}")
  endif()
  string(FIND "${err}" "${rest}" at)
  set(counted YES)
  if(at EQUAL -1)
    set(counted NO)
  endif()
  if(NOT count EQUAL shown OR NOT counted STREQUAL expected)
    message(SEND_ERROR "${case}: ${count} warning lines, expected ${shown} and then "
      "'${rest}':\n${err}")
  endif()
endforeach()
run_host(EXIT 0 ARGS ${SETTINGS} import --format json many.txt)
string(JSON count LENGTH "${out}" files 0 warnings)
string(JSON last GET "${out}" files 0 warnings 4999 line)
expect_equal("JSON warnings of many.txt" "${count}, the last on line ${last}" "5000, the last on line 5001")
run_host(EXIT 1 ARGS ${SETTINGS} import --strict --format points many.txt unoriented.txt)
string(FIND "${err}" "mv72-host: --strict: 5022 warnings\n" counted)
if(counted EQUAL -1)
  message(SEND_ERROR "--strict counts every warning:\n${err}")
endif()
