# `cmake --install`: what a host author needs, in three components.
#   Runtime      the library, mv72-host and the bundled field books in one folder, since
#                mv72-host finds the library and the examples beside itself (lib/mv72 on Linux,
#                with bin/mv72-host linking to it; the prefix itself on Windows)
#   Development  the interface headers and the host kit's under include/mv72 (<Plugin/...>,
#                <kit/...>), the kit as a static library, the CMake package (find_package(MV72))
#                and the pkg-config file (mv72.pc), all relocatable
#   Documentation  the user's guide (usage, formats, points, with their pictures), the guide
#                for host authors, the changelog, the third-party notices and the example
#                hosts' sources (on Linux in share/doc/mv72, with the Debian copyright and
#                changelog files, mv72-host's manual page and the package's lintian overrides)
include(CMakePackageConfigHelpers)

if(WIN32)
  set(MV72_INSTALL_DIR .)
  set(MV72_DOC_DIR .)
else()
  set(MV72_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/mv72)
  set(MV72_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/mv72)
endif()
set(MV72_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/mv72)
set(MV72_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/MV72)
set(MV72_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
cmake_path(SET MV72_PLUGIN_PATH NORMALIZE "${MV72_INSTALL_DIR}/MV72${CMAKE_SHARED_LIBRARY_SUFFIX}")

# Directories get the usual permissions whatever the installer's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# --- Runtime
install(TARGETS MV72 mv72-host LIBRARY DESTINATION ${MV72_INSTALL_DIR}
  RUNTIME DESTINATION ${MV72_INSTALL_DIR} COMPONENT Runtime)
install(DIRECTORY examples/ DESTINATION ${MV72_INSTALL_DIR}/examples COMPONENT Runtime
  PATTERN hosts EXCLUDE)
if(NOT WIN32)
  install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK \"../${MV72_INSTALL_DIR}/mv72-host\"
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/mv72-host\" SYMBOLIC)"
    COMPONENT Runtime)
endif()

# --- Development
install(DIRECTORY include/Plugin DESTINATION ${MV72_INCLUDE_DIR} COMPONENT Development)
file(GLOB kit_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/kit/*.h)
install(FILES ${kit_headers} DESTINATION ${MV72_INCLUDE_DIR}/kit COMPONENT Development)
install(TARGETS mv72_headers mv72_hostkit EXPORT MV72Targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
install(EXPORT MV72Targets NAMESPACE MV72:: DESTINATION ${MV72_CMAKE_DIR} COMPONENT Development)

set(package_dir ${CMAKE_BINARY_DIR}/package)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/MV72Config.cmake.in
  ${package_dir}/MV72Config.cmake INSTALL_DESTINATION ${MV72_CMAKE_DIR}
  PATH_VARS MV72_PLUGIN_PATH MV72_INCLUDE_DIR)
# Same major version, and the same bitness: an x86 install does not serve an x64 host.
write_basic_package_version_file(${package_dir}/MV72ConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${package_dir}/MV72Config.cmake ${package_dir}/MV72ConfigVersion.cmake
  DESTINATION ${MV72_CMAKE_DIR} COMPONENT Development)

# pkg-config finds every path from the file's own folder, so the prefix may move.
file(RELATIVE_PATH MV72_PKGCONFIG_TO_PREFIX /prefix/${MV72_PKGCONFIG_DIR} /prefix)
string(REGEX REPLACE "/$" "" MV72_PKGCONFIG_TO_PREFIX "${MV72_PKGCONFIG_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/mv72.pc.in ${package_dir}/mv72.pc @ONLY)
install(FILES ${package_dir}/mv72.pc DESTINATION ${MV72_PKGCONFIG_DIR} COMPONENT Development)

# --- Documentation
install(FILES docs/usage.md docs/formats.md docs/points.md docs/closed-traverse.png
  docs/examples-plan.png docs/survey-report.png docs/hosting.md CHANGELOG.md THIRD-PARTY-NOTICES.txt
  DESTINATION ${MV72_DOC_DIR} COMPONENT Documentation)
install(DIRECTORY examples/hosts DESTINATION ${MV72_DOC_DIR}/examples COMPONENT Documentation)
if(NOT WIN32)
  # What Debian asks of every package's documentation folder: the copyright in its
  # machine-readable form, and a changelog of the package compressed.
  string(TIMESTAMP MV72_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${package_dir}/changelog @ONLY)
  add_custom_command(OUTPUT ${package_dir}/changelog.gz
    COMMAND gzip -9nkf ${package_dir}/changelog DEPENDS ${package_dir}/changelog VERBATIM)
  add_custom_target(mv72_debian_changelog ALL DEPENDS ${package_dir}/changelog.gz)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${package_dir}/changelog.gz
    DESTINATION ${MV72_DOC_DIR} COMPONENT Documentation)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides RENAME mv72
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides COMPONENT Documentation)

  # mv72-host's manual page, made from its help at every build so that it says what the
  # program does; the settings file's default is shown as a reader's own, not the builder's.
  find_program(MV72_HELP2MAN help2man)
  if(MV72_HELP2MAN)
    set(manual ${package_dir}/mv72-host.1)
    add_custom_command(OUTPUT ${manual}.gz
      COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_CONFIG_HOME HOME=~ MV72_HOST=$<TARGET_FILE:mv72-host>
        ${MV72_HELP2MAN} --include=${CMAKE_CURRENT_LIST_DIR}/debian/mv72-host.h2m --output=${manual}
        ${CMAKE_CURRENT_LIST_DIR}/debian/mv72-host-help.sh
      COMMAND gzip -9nf ${manual}
      DEPENDS mv72-host ${CMAKE_CURRENT_LIST_DIR}/debian/mv72-host.h2m
        ${CMAKE_CURRENT_LIST_DIR}/debian/mv72-host-help.sh
      VERBATIM)
    add_custom_target(mv72_manual ALL DEPENDS ${manual}.gz)
    install(FILES ${manual}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Documentation)
  else()
    message(STATUS "help2man not found: no manual page for mv72-host (scripts/install-deps.sh)")
  endif()
endif()
