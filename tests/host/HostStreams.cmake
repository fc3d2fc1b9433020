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

# -o naming a field book of the run, by any of its names or as standard input, is refused
# before anything is read or written: the book stays as it was.
file(SHA256 "${book}" original)
file(COPY_FILE "${book}" "${WORK_DIR}/victim.txt")
file(REMOVE "${WORK_DIR}/second-name.txt" "${WORK_DIR}/link.txt")
file(CREATE_LINK "${WORK_DIR}/victim.txt" "${WORK_DIR}/second-name.txt")
file(CREATE_LINK victim.txt "${WORK_DIR}/link.txt" SYMBOLIC)
# OUTPUT|FILE, - for standard input from victim.txt.
foreach(case victim.txt|victim.txt ./victim.txt|victim.txt second-name.txt|victim.txt
    victim.txt|link.txt link.txt|victim.txt victim.txt|traverse.txt,victim.txt victim.txt|-)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 output)
  list(GET case 1 inputs)
  string(REPLACE "," ";" inputs "${inputs}")
  set(input)
  if(inputs STREQUAL "-")
    set(input "${WORK_DIR}/victim.txt")
  endif()
  run_host(EXIT 2 ARGS ${SETTINGS} import --format csv -o ${output} ${inputs} INPUT "${input}")
  expect_equal("-o ${output} ${inputs}" "${out}${err}"
    "mv72-host: -o ${output} is one of the field books being read\n")
  file(SHA256 "${WORK_DIR}/victim.txt" kept)
  expect_equal("-o ${output} ${inputs}: the field book" "${kept}" "${original}")
endforeach()
# Standard input from the file without a FILE given, the same.
run_host(EXIT 2 ARGS ${SETTINGS} import -o victim.txt INPUT "${WORK_DIR}/victim.txt")
expect_equal("-o victim.txt < victim.txt" "${err}"
  "mv72-host: -o victim.txt is one of the field books being read\n")

# A file that cannot be opened says why; with several files a closing line counts them.
run_host(EXIT 4 ARGS ${SETTINGS} import traverse.txt nosuch.txt)
expect_equal("missing file" "${err}"
  "mv72-host: nosuch.txt: No such file or directory\nmv72-host: 1 file imported, 1 failed\n")
file(MAKE_DIRECTORY "${WORK_DIR}/folder")
run_host(EXIT 1 ARGS ${SETTINGS} import folder)
expect_equal("a folder" "${err}" "mv72-host: folder: is a folder\n")

# Standard input with no temporary folder to be copied to: the run fails (1), as it does when
# a file cannot be opened; it is no usage error.
if(host MATCHES "wine-run\\.sh")
  message("Skipped, standard input without a temporary folder: under wine the temporary "
    "folder comes from the prefix's registry, which no variable of the environment overrides")
else()
  set(usual_host "${host}")
  set(nowhere "${WORK_DIR}/no-such-folder")
  set(host ${CMAKE_COMMAND} -E env TMPDIR=${nowhere} ${host})
  run_host(EXIT 1 ARGS ${SETTINGS} import - INPUT "${book}")
  set(host "${usual_host}")
  if(NOT err MATCHES "^mv72-host: [^\n]*temporary[^\n]*\n$")
    message(SEND_ERROR "standard input without a temporary folder:\n${err}")
  endif()
endif()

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
