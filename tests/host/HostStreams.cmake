# Standard input, -o, write errors, unreadable files and the closing count. WORK_DIR, HOST,
# SOURCE_DIR, SETTINGS, FAKE_PLUGIN; DEV_FULL where the system has a full device;
# PLUGIN_THROW_SKIP, when not empty, why the stand-in plug-in's failure cannot be tried here.
include(${CMAKE_CURRENT_LIST_DIR}/HostRun.cmake)

set(book "${SOURCE_DIR}/examples/traverse.txt")
file(COPY "${book}" DESTINATION "${WORK_DIR}")
run_host(EXIT 0 ARGS ${SETTINGS} import --format csv traverse.txt)
string(REPLACE "traverse.txt" "<stdin>" from_stdin "${out}")

# Standard input piped, given as a file, and named by -, is reported as <stdin>; its copy is
# gone afterwards.
run_host(EXIT 0 ARGS ${SETTINGS} import --format csv PIPE "${book}")
expect_equal("piped" "${out}" "${from_stdin}")
run_host(EXIT 0 ARGS ${SETTINGS} import --format csv - INPUT "${book}")
expect_equal("- from a file" "${out}" "${from_stdin}")
# A terminal or nothing: the bundled example.
run_host(EXIT 0 ARGS ${SETTINGS} import INPUT "${NULL_DEVICE}")
if(NOT out MATCHES "examples.traverse.txt")
  message(SEND_ERROR "no bundled example from ${NULL_DEVICE}:\n${out}")
endif()

# -o: the same bytes as standard output, and no temporary file left behind.
set(report "${WORK_DIR}/report.csv")
file(REMOVE "${report}")
run_host(EXIT 0 ARGS ${SETTINGS} import --format csv -o report.csv traverse.txt)
expect_equal("-o: standard output" "${out}" "")
file(READ "${report}" written)
string(REPLACE "<stdin>" "traverse.txt" expected "${from_stdin}")
expect_equal("-o" "${written}" "${expected}")
# A run the plug-in fails leaves the earlier file as it was.
if(PLUGIN_THROW_SKIP)
  message("Skipped, -o after a failed run: ${PLUGIN_THROW_SKIP}")
else()
  run_host(EXIT 1 ARGS ${SETTINGS} --plugin ${FAKE_PLUGIN} import -o report.csv first.txt fail.txt)
  file(READ "${report}" written)
  expect_equal("-o after a failed run" "${written}" "${expected}")
  file(GLOB leftovers "${WORK_DIR}/report.csv.*")
  expect_equal("temporary files left" "${leftovers}" "")
endif()

# A file that cannot be opened says why; with several files a closing line counts them.
run_host(EXIT 4 ARGS ${SETTINGS} import traverse.txt nosuch.txt)
expect_equal("missing file" "${err}"
  "mv72-host: nosuch.txt: No such file or directory\nmv72-host: 1 file imported, 1 failed\n")

# Files left out of a document that holds the others: status 4 and -o FILE replaced, each
# left out named with why; with none imported, or with --strict, status 1 and FILE as it was.
# Each case: the exit status, whether FILE is replaced, a line standard error must hold, then
# the options and the files.
foreach(name coordinates notes)
  file(COPY "${SOURCE_DIR}/examples/${name}.txt" DESTINATION "${WORK_DIR}")
endforeach()
set(named "mv72-host: notes.txt: no field book records found")
set(kept "mv72-host: left-out.xml left as it was, since the run failed")
set(left_out_cases tour strict none)
set(tour "4;YES;${named};--format;landxml;traverse.txt;coordinates.txt;notes.txt")
set(strict "1;NO;mv72-host: --strict: 1 file not imported;--format;landxml;--strict;coordinates.txt;notes.txt")
set(none "1;NO;${kept};--format;landxml;notes.txt;nosuch.txt")
foreach(case IN LISTS left_out_cases)
  list(POP_FRONT ${case} status replaced says)
  file(WRITE "${WORK_DIR}/left-out.xml" "before\n")
  run_host(EXIT ${status} ARGS ${SETTINGS} import -o left-out.xml ${${case}})
  file(READ "${WORK_DIR}/left-out.xml" written)
  string(FIND "${err}" "${says}\n" said)
  string(FIND "${err}" "${kept}" left)
  string(FIND "${written}" "<Survey>" survey)
  if(said EQUAL -1 OR (replaced AND (survey EQUAL -1 OR NOT left EQUAL -1)) OR
     (NOT replaced AND NOT written STREQUAL "before\n"))
    message(SEND_ERROR "${case}: -o FILE replaced: ${replaced}? standard error should say "
      "${says}:\n${err}")
  endif()
endforeach()

if(DEV_FULL)
  run_host(EXIT 1 ARGS ${SETTINGS} import traverse.txt OUTPUT /dev/full)
  expect_equal("full device" "${err}"
    "mv72-host: error: cannot write the report: No space left on device\n")
  # A report of megabytes, which leaves from a thread of its own, fails alike.
  file(READ "${book}" once)
  string(REPEAT "${once}" 1000 many)
  file(WRITE "${WORK_DIR}/long.txt" "${many}")
  run_host(EXIT 1 ARGS ${SETTINGS} import long.txt OUTPUT /dev/full)
  expect_equal("full device, long report" "${err}"
    "mv72-host: error: cannot write the report: No space left on device\n")
endif()

# --plugin with a bare name means the file in the current folder.
file(COPY "${FAKE_PLUGIN}" DESTINATION "${WORK_DIR}")
get_filename_component(plugin_name "${FAKE_PLUGIN}" NAME)
run_host(EXIT 0 ARGS ${SETTINGS} --plugin ${plugin_name} import --format csv first.txt)
