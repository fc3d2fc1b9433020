# Settings through the settings file: set, show, refuse, malformed file, an edit that keeps the
# user's lines. HOST as in RunHost.
string(REPLACE "|" ";" host "${HOST}")
set(file "${WORK_DIR}/settings.ini")
file(REMOVE "${file}")

function(run expected_status)
  execute_process(COMMAND ${host} --settings ${file} ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "${ARGN}: exit status ${status}, expected ${expected_status}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_in text what)
  string(FIND "${text}" "${what}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected to find: ${what}\nin:\n${text}")
  endif()
endfunction()

# Defaults, with no file yet.
run(0 settings)
expect_in("${out}" "Начальная позиция кода: 22")
expect_in("${out}" "(*) 0  Превышение и горизонтальное проложение")

# Both settings persist.
run(0 settings set code-start-pos 5)
run(0 settings set mode 1)
file(READ "${file}" stored)
expect_in("${stored}" "CodeStartPos=5")
expect_in("${stored}" "vAnglvDist=1")
run(0 settings)
expect_in("${out}" "Начальная позиция кода: 5")
expect_in("${out}" "(*) 1  Вертикальный угол, наклонное расcтояние")
run(0 import --format json examples/coordinates.txt)
expect_in("${out}" "\"codeStartPos\": 5")

# A refused edit shows the plug-in's message and changes nothing.
run(1 settings set code-start-pos 40)
expect_in("${err}"
  "mv72-host: code-start-pos 40: Ошибка: Позиция должна быть числом в интервале от 1 до 39")
run(1 settings set code-start-pos abc)
file(READ "${file}" after)
if(NOT after STREQUAL stored)
  message(FATAL_ERROR "a refused edit changed the settings file:\n${after}")
endif()
run(2 settings set mode 7)
expect_in("${err}" "mv72-host: mode 7: the mode is 0 or 1\n")
run(2 settings set colour 1)

# A malformed file is reported and the defaults apply.
file(WRITE "${file}" "CodeStartPos=five\n")
run(0 settings)
expect_in("${err}" "line 1: expected KEY=NUMBER; the defaults apply")
expect_in("${out}" "Начальная позиция кода: 22")

# An edit changes the edited value alone: comments (after a value too), blank lines, order and
# line endings stay.
set(mine "CodeStartPos=8 # my column\r\n\r\n# mine\r\nvAnglvDist=1\r\n")
file(WRITE "${file}" "${mine}")
run(0 settings set mode 0)
file(READ "${file}" after HEX) # as bytes: a read as text drops carriage returns
string(REPLACE "vAnglvDist=1" "vAnglvDist=0" expected "${mine}")
string(HEX "${expected}" expected)
if(NOT after STREQUAL expected OR NOT err STREQUAL "")
  message(FATAL_ERROR "settings set mode 0 made of\n${mine}\nthis (hex):\n${after}\n${err}")
endif()
expect_in("${out}" "Начальная позиция кода: 8")

# A file that cannot be read whole is not written: the edit is refused, naming the line.
set(mine "CodeStartPos=8 # my column\nvAnglvDist=one\n")
file(WRITE "${file}" "${mine}")
run(1 settings set mode 1)
expect_in("${err}" "mv72-host: settings file ${file}, line 2: expected KEY=NUMBER; the file is left as it was")
file(READ "${file}" after)
if(NOT after STREQUAL mine)
  message(FATAL_ERROR "a refused edit changed the settings file:\n${after}")
endif()

# A byte-order mark is read past; a key in another case is reported with its line.
string(ASCII 239 187 191 byte_order_mark)
file(WRITE "${file}" "${byte_order_mark}CodeStartPos=7\r\nvanglvdist=1\r\n")
run(0 settings)
expect_in("${err}" "line 2: unknown key vanglvdist (keys are case-sensitive: vAnglvDist)")
expect_in("${out}" "Начальная позиция кода: 7")
expect_in("${out}" "(*) 0  Превышение и горизонтальное проложение")

# A key given twice: the last applies, and both lines are named.
file(WRITE "${file}" "CodeStartPos=7\nCodeStartPos=9\n")
run(0 settings)
expect_in("${err}" "mv72-host: warning: settings file ${file}, line 2: CodeStartPos is given again (earlier on line 1); the last one applies")
expect_in("${out}" "Начальная позиция кода: 9")

# A reader makes no lock file beside the settings it reads.
file(REMOVE "${file}.lock")
run(0 import --format json examples/coordinates.txt)
expect_in("${out}" "\"codeStartPos\": 9")
if(EXISTS "${file}.lock")
  file(REMOVE "${file}.lock")
  message(FATAL_ERROR "import made ${file}.lock")
endif()

# A read-only file stays read-only and as it was.
file(WRITE "${file}" "CodeStartPos=7\n")
file(CHMOD "${file}" PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
execute_process(COMMAND ${host} --settings ${file} settings set code-start-pos 5
  RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET)
file(READ "${file}" after)
file(CHMOD "${file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(REMOVE "${file}" "${file}.lock")
if(NOT status EQUAL 1 OR NOT after STREQUAL "CodeStartPos=7\n")
  message(FATAL_ERROR "settings set on a read-only file: status ${status}, file now:\n${after}\n${err}")
endif()
expect_in("${err}" "mv72-host: cannot write settings file ${file}: it is read-only")
message("1 passed, 0 failed")
