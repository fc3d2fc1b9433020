# Books in code page 1251 and UTF-8 rather than 866: each is said once, before the import, with
# the option that reads it; read with it, a book delivers what its code page 866 original does,
# under its own name; what code page 866 has no character for is named in one warning. The
# books in examples/ and tests/data/ are said nothing of (but the deliberate UTF-8 copy there).
# WORK_DIR, HOST, SOURCE_DIR, SETTINGS, PYTHON.
include(${CMAKE_CURRENT_LIST_DIR}/HostRun.cmake)

# hint(BOOK ENCODING): what standard error says before the import of BOOK in ENCODING.
function(hint book encoding)
  if(encoding STREQUAL "cp1251")
    set(line "${book} looks like code page 1251 text, not 866: try --encoding cp1251")
  else()
    set(line "${book} looks like UTF-8 text, not code page 866: try --encoding utf-8")
  endif()
  set(hint "mv72-host: ${line}\n" PARENT_SCOPE)
endfunction()

# The books with letters (only ASCII reads the same in every encoding), copied under the same
# names into a folder for each encoding.
file(GLOB books RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/examples/*.txt"
  "${SOURCE_DIR}/tests/data/*.txt")
list(REMOVE_ITEM books tests/data/traverse.utf8.txt)
set(lettered)
foreach(book IN LISTS books)
  file(READ "${SOURCE_DIR}/${book}" bytes HEX)
  if(bytes MATCHES "^(..)*[89a-f].")
    list(APPEND lettered ${book})
  endif()
endforeach()
list(LENGTH lettered count)
if(count LESS 4)
  message(FATAL_ERROR "too few books with letters: ${lettered}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}/cp866" "${WORK_DIR}/cp1251" "${WORK_DIR}/utf-8")
execute_process(COMMAND "${PYTHON}" -c "
import pathlib, sys
source, work = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
for book in sys.argv[3:]:
    text = (source / book).read_bytes().decode('cp866')
    for encoding in ('cp866', 'cp1251', 'utf-8'):
        copy = work / encoding / book
        copy.parent.mkdir(parents=True, exist_ok=True)
        copy.write_bytes(text.encode(encoding))
" "${SOURCE_DIR}" "${WORK_DIR}" ${lettered} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot write the copies: ${status}")
endif()

# The books themselves: nothing said about their encoding.
foreach(book IN LISTS books)
  file(COPY "${SOURCE_DIR}/${book}" DESTINATION "${WORK_DIR}/books")
  get_filename_component(name "${book}" NAME)
  list(APPEND originals books/${name})
endforeach()
run_host(EXIT 4 ARGS ${SETTINGS} import --format json ${originals})
if(err MATCHES "looks like")
  message(SEND_ERROR "a book of the project's is said to be in another encoding:\n${err}")
endif()
# The deliberate copy is.
file(COPY "${SOURCE_DIR}/tests/data/traverse.utf8.txt" DESTINATION "${WORK_DIR}")
run_host(EXIT 0 ARGS ${SETTINGS} import --format json traverse.utf8.txt)
hint(traverse.utf8.txt utf-8)
expect_equal("the UTF-8 copy in tests/data" "${err}" "${hint}")
# Its document holds the verdict once, as the file's one warning.
string(JSON warnings LENGTH "${out}" files 0 warnings)
string(JSON kind GET "${out}" files 0 warnings 0 kind)
expect_equal("the UTF-8 copy's warnings" "${warnings} ${kind}" "1 utf-8")

# The originals in code page 866, the same read through each of the others.
set(cp866_books ${lettered})
list(TRANSFORM cp866_books PREPEND cp866/)
run_host(EXIT 4 ARGS ${SETTINGS} import --format json ${cp866_books})
set(cp866_out "${out}")
set(cp866_err "${err}")
foreach(encoding cp1251 utf-8)
  set(copies ${lettered})
  list(TRANSFORM copies PREPEND ${encoding}/)
  # Without the option: each copy said once, before anything else.
  run_host(EXIT 4 ARGS ${SETTINGS} import --format json ${copies})
  set(hints)
  foreach(copy IN LISTS copies)
    hint(${copy} ${encoding})
    string(APPEND hints "${hint}")
  endforeach()
  string(LENGTH "${hints}" length)
  string(SUBSTRING "${err}" 0 ${length} said)
  expect_equal("${encoding} without --encoding: the first lines" "${said}" "${hints}")
  string(REGEX MATCHALL "looks like" mentions "${err}")
  list(LENGTH mentions times)
  expect_equal("${encoding} without --encoding: the copies said" "${times}" "${count}")
  # With it: what the originals deliver, each under the copy's own name.
  run_host(EXIT 4 ARGS ${SETTINGS} import --format json --encoding ${encoding} ${copies})
  string(REPLACE "\"${encoding}/" "\"cp866/" out "${out}")
  string(REPLACE "mv72-host: ${encoding}/" "mv72-host: cp866/" err "${err}")
  expect_equal("${encoding} with --encoding: standard output" "${out}" "${cp866_out}")
  expect_equal("${encoding} with --encoding: standard error" "${err}" "${cp866_err}")
endforeach()

# Standard input, converted, and its hint, under its own name.
run_host(EXIT 0 ARGS ${SETTINGS} import cp866/examples/traverse.txt)
string(REPLACE "cp866/examples/traverse.txt" "<stdin>" from_stdin "${out}")
run_host(EXIT 0 ARGS ${SETTINGS} import --encoding cp1251 PIPE "${WORK_DIR}/cp1251/examples/traverse.txt")
expect_equal("standard input in code page 1251" "${out}" "${from_stdin}")
run_host(EXIT 0 ARGS ${SETTINGS} import --trace PIPE "${WORK_DIR}/utf-8/examples/traverse.txt")
hint(<stdin> utf-8)
string(REGEX REPLACE "<stdin>: [^\n]*\n" "" err "${err}")
expect_equal("standard input in UTF-8" "${err}" "${hint}")
run_host(EXIT 0 ARGS ${SETTINGS} import --trace --encoding utf-8
  PIPE "${WORK_DIR}/utf-8/examples/traverse.txt")
string(FIND "${out}" "BeginFile(\"<stdin>\")" at)
if(at EQUAL -1)
  message(SEND_ERROR "the trace names another file than <stdin>:\n${out}")
endif()

# A book in code page 866 read as another encoding is said to be in code page 866.
run_host(EXIT 0 ARGS ${SETTINGS} import --encoding utf-8 cp866/examples/traverse.txt)
string(REGEX MATCH "^[^\n]*\n" first "${err}")
expect_equal("code page 866 read as UTF-8" "${first}"
  "mv72-host: cp866/examples/traverse.txt looks like code page 866 text, not UTF-8: try --encoding cp866\n")

# What code page 866 has no character for: named in one warning, which --strict counts and the
# document holds; the character becomes '?'.
file(WRITE "${WORK_DIR}/euro.txt"
  "Смета: 5 € за пункт, 2 € за репер\r\n1|Ст1|00011|цена 5 €|1.5|1|2|3|\r\n")
set(lost "code page 866 has no € (U+20AC): 3 characters became ?")
run_host(EXIT 1 ARGS ${SETTINGS} import --strict --encoding utf-8 euro.txt)
expect_equal("€: standard error" "${err}"
  "mv72-host: warning: euro.txt: ${lost}\nmv72-host: --strict: 1 warning\n")
string(FIND "${out}" "note  \"цена 5 ?\"" at)
if(at EQUAL -1)
  message(SEND_ERROR "€ did not become ?:\n${out}")
endif()
run_host(EXIT 0 ARGS ${SETTINGS} import --format json --encoding utf-8 euro.txt)
string(JSON warning GET "${out}" files 0 warnings 0)
string(JSON kind GET "${warning}" kind)
string(JSON message GET "${warning}" message)
expect_equal("€: the document's warning" "${kind}: ${message}" "not-in-cp866: ${lost}")

# The option in the help, and a value it does not take.
run_host(EXIT 0 ARGS help import)
string(FIND "${out}" "--encoding cp866|cp1251|utf-8" at)
if(at EQUAL -1)
  message(SEND_ERROR "the help of import lacks --encoding:\n${out}")
endif()
run_host(EXIT 2 ARGS import --encoding koi8-r x.txt)
string(FIND "${err}" "mv72-host: --encoding: 'koi8-r' is not cp866, cp1251 or utf-8\n" at)
if(at EQUAL -1)
  message(SEND_ERROR "--encoding koi8-r:\n${err}")
endif()
