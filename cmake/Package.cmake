# `cpack`: on Linux the Debian package mv72_<version>_amd64.deb (every component, installed
# under /usr); in the 64-bit Windows build the archive mv72-<version>-windows.zip, with x64/ and
# x86/ each holding an install of its build (the library, mv72-host, the field books, the headers,
# the kit, the CMake and pkg-config files) and the guide, the changelog and the example hosts once
# at the top. The 32-bit build is found at MV72_X86_BUILD_DIR.
set(CPACK_PACKAGE_NAME mv72)
set(CPACK_PACKAGE_VENDOR "MV72 developers")
set(CPACK_PACKAGE_CONTACT "MV72 developers <mv72@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "survey data-import plug-in for total-station field books")
set(CPACK_PACKAGE_DESCRIPTION "\
MV72 is a data-import plug-in for host programs that process ground-based
survey measurements: it reads total-station field books (code page 866 text)
and delivers stations, observations and coordinates through the host's
interfaces. The package holds the plug-in library, mv72-host (a reference
host that imports field books and prints what the plug-in delivers), bundled
field books, the interface headers, a small static library for C++ hosts, CMake
and pkg-config files, and a guide for host authors with two example hosts.")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME mv72-${PROJECT_VERSION}-windows)
  set(MV72_X86_BUILD_DIR ${CMAKE_BINARY_DIR}/../windows-x86 CACHE PATH
    "The 32-bit Windows build whose install goes into x86/ of the archive")
  cmake_path(SET x86_build NORMALIZE "${MV72_X86_BUILD_DIR}")
  set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};MV72;Runtime;/x64" "${CMAKE_BINARY_DIR};MV72;Development;/x64"
    "${x86_build};MV72;Runtime;/x86" "${x86_build};MV72;Development;/x86"
    "${CMAKE_BINARY_DIR};MV72;Documentation;/")
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # mv72_<version>_<architecture>.deb
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # mv72-host opens PROJ only when a run names a coordinate system (host/crs), which
  # dpkg-shlibdeps, reading what the programs link, does not see: the package depends on the
  # one that holds the library the build found, as that package's shlibs file says, the way
  # dpkg-shlibdeps maps a linked library.
  get_property(opened GLOBAL PROPERTY MV72_OPENED_LIBRARIES)
  set(depends "")
  foreach(library IN LISTS opened)
    execute_process(COMMAND dpkg-query -S ${library} OUTPUT_VARIABLE owner
      RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed)
      string(REGEX REPLACE ":.*" "" owner "${owner}")
      execute_process(COMMAND dpkg-query --control-show ${owner} shlibs OUTPUT_VARIABLE shlibs
        RESULT_VARIABLE failed ERROR_QUIET)
    endif()
    # A line of shlibs: LIBRARY VERSION DEPENDENCY, for LIBRARY.so.VERSION.
    string(REPLACE "\n" ";" shlibs "${shlibs}")
    set(found "")
    get_filename_component(file ${library} NAME)
    foreach(line IN LISTS shlibs)
      if(NOT failed AND NOT found AND line MATCHES "^([^ :]+) ([^ ]+) (.+)$")
        string(FIND "${file}." "${CMAKE_MATCH_1}.so.${CMAKE_MATCH_2}." at)
        if(at EQUAL 0)
          set(found "${CMAKE_MATCH_3}")
        endif()
      endif()
    endforeach()
    if(found)
      list(APPEND depends "${found}")
    else()
      message(WARNING "No Debian package with a shlibs entry holds ${library}: the Debian "
        "package will not depend on it")
    endif()
  endforeach()
  list(JOIN depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
  # CPack would add scripts that run ldconfig for any library under /usr/lib, but the plug-in
  # is loaded by its path and never searched for: these do nothing.
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/postinst
    ${CMAKE_CURRENT_LIST_DIR}/debian/postrm)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

include(CPack)
