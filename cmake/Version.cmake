# The version has one definition, project(VERSION) in the top CMakeLists.txt. The plug-in's
# GetVersion (the major version), its Windows version record, mv72-host --version, the CMake and
# pkg-config packages and the packages' file names all take it from here.
#   MV72_VERSION_TEXT  as the Windows version record writes it: 1.00.0013 for 1.0.13
#   mv72_version       an interface target whose include folder holds MV72Version.h
function(mv72_zero_padded value width out)
  string(LENGTH "${value}" length)
  set(padded "${value}")
  if(length LESS width)
    math(EXPR zeros "${width} - ${length}")
    string(REPEAT "0" ${zeros} pad)
    set(padded "${pad}${value}")
  endif()
  set(${out} "${padded}" PARENT_SCOPE)
endfunction()

mv72_zero_padded("${PROJECT_VERSION_MINOR}" 2 minor)
mv72_zero_padded("${PROJECT_VERSION_PATCH}" 4 patch)
set(MV72_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${minor}.${patch}")

configure_file(${CMAKE_CURRENT_LIST_DIR}/MV72Version.h.in
  ${CMAKE_BINARY_DIR}/generated/MV72Version.h @ONLY)
add_library(mv72_version INTERFACE)
target_include_directories(mv72_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
