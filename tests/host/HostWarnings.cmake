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
