# Installation and the Debian packages, in two components:
#   program  the set-up program (and the message box command when it is built),
#            their man pages, the README and the docs: package quintaro.
#   dev      the toolkit as a library: headers under include/rezor/ as in the source
#            tree's rezor/ folder, the layers' static libraries, the CMake package Rezor
#            (find_package(Rezor), target Rezor::rezor) and rezor.pc: package
#            librezor-dev.
# `cmake --install <build>` installs both; `--component program` the program alone.
# What only a Debian package needs (the lintian overrides, the copyright and
# changelog in the -dev package's own doc folder) is in the components
# program_deb and dev_deb, which a plain installation leaves out.
include(CMakePackageConfigHelpers)

set(QUINTARO_MAINTAINER "The QUINTARO authors <quintaro@example.org>" CACHE STRING
    "Maintainer named in the Debian packages")
set(rezor_dev_package librezor-dev)
set(rezor_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Rezor)

# --- program ------------------------------------------------------------------
set(programs quintaro)
if(TARGET quintaro-box)
  list(APPEND programs quintaro-box)
  target_link_options(quintaro-box PRIVATE $<$<CONFIG:Release>:-s>)
endif()
install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)

# Man pages go out compressed (gzip -9n: no name, no time stamp), as Debian has them.
file(GLOB man_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.1)
set(compressed)
function(quintaro_gzip source out_var)
  get_filename_component(name ${source} NAME)
  set(copy ${PROJECT_BINARY_DIR}/packaging/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${GZIP_PROGRAM} -9nf ${copy}
    DEPENDS ${source} VERBATIM)
  set(${out_var} ${copy}.gz PARENT_SCOPE)
endfunction()
find_program(GZIP_PROGRAM gzip REQUIRED)
set(man_gz)
foreach(page ${man_pages})
  quintaro_gzip(${page} gz)
  list(APPEND man_gz ${gz})
endforeach()
quintaro_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog changelog_gz)
add_custom_target(quintaro_compressed_docs ALL DEPENDS ${man_gz} ${changelog_gz})
if(man_gz)
  install(FILES ${man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
endif()

# The changelog's newest entry names the version being built.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^quintaro \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: the newest entry (${changelog_top}) is not version "
                      "${PROJECT_VERSION}; add an entry for it")
endif()

# The packages' copyright file, in Debian's machine-readable form, holds the
# licence of LICENSE (MIT, which Debian names Expat) as its text.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE license_lines)
set(license_text "")
foreach(line IN LISTS license_lines)
  if(line STREQUAL "")
    string(APPEND license_text " .\n")
  else()
    string(APPEND license_text " ${line}\n")
  endif()
endforeach()
string(REGEX REPLACE "\n$" "" license_text "${license_text}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${PROJECT_BINARY_DIR}/packaging/copyright @ONLY)
set(copyright ${PROJECT_BINARY_DIR}/packaging/copyright)

file(GLOB docs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
# The programmers' guide goes with the toolkit (librezor-dev), not the program.
list(REMOVE_ITEM docs ${PROJECT_SOURCE_DIR}/docs/toolkit.md)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${docs} ${copyright}
              ${changelog_gz}
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT program)
# The programs are static PIE on purpose (quintaro_static_program): they use
# nothing that needs the dynamic loader. lintian takes an ELF of type DYN without
# an interpreter for a shared library without its dependencies. Being static,
# they carry ncurses' terminfo library (libtinfo) inside, which lintian names an
# embedded library; the terminfo entries themselves come from the system.
set(overrides "")
foreach(program ${programs})
  string(APPEND overrides "quintaro: shared-library-lacks-prerequisites [usr/bin/${program}]\n")
  string(APPEND overrides "quintaro: embedded-library ncurses [usr/bin/${program}]\n")
endforeach()
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/packaging/quintaro.lintian-overrides CONTENT "${overrides}")
install(FILES ${PROJECT_BINARY_DIR}/packaging/quintaro.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME quintaro
        COMPONENT program_deb EXCLUDE_FROM_ALL)

# --- dev ----------------------------------------------------------------------
set(layer_targets)
set(pc_libs)
foreach(layer ${REZOR_LAYERS})
  list(APPEND layer_targets quintaro_${layer})
  string(APPEND pc_libs " -lrezor_${layer}")
endforeach()
# The hosts (rezor/platform/hosts) read the terminal's description through ncurses' terminfo.
string(APPEND pc_libs " -ltinfo")
install(TARGETS ${layer_targets} rezor EXPORT RezorTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
        FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev)
install(EXPORT RezorTargets NAMESPACE Rezor:: DESTINATION ${rezor_cmake_dir} COMPONENT dev)
configure_package_config_file(${PROJECT_SOURCE_DIR}/packaging/RezorConfig.cmake.in
  ${PROJECT_BINARY_DIR}/packaging/RezorConfig.cmake INSTALL_DESTINATION ${rezor_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/packaging/RezorConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/packaging/RezorConfig.cmake
              ${PROJECT_BINARY_DIR}/packaging/RezorConfigVersion.cmake
        DESTINATION ${rezor_cmake_dir} COMPONENT dev)

# rezor.pc finds its prefix from where it lies, so an installation can be moved.
cmake_path(RELATIVE_PATH CMAKE_INSTALL_PREFIX BASE_DIRECTORY
           ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig OUTPUT_VARIABLE pc_up)
string(REGEX REPLACE "/$" "" pc_up "${pc_up}")
set(pc_prefix "\${pcfiledir}/${pc_up}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/rezor.pc.in ${PROJECT_BINARY_DIR}/packaging/rezor.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/rezor.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
# The guide and the example programs it is built on, beside the headers they use;
# examples/consumer/ builds on its own against an installation.
set(rezor_dev_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${rezor_dev_package})
file(GLOB example_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.cpp
     ${PROJECT_SOURCE_DIR}/examples/*.h)
install(FILES ${PROJECT_SOURCE_DIR}/docs/toolkit.md DESTINATION ${rezor_dev_docdir} COMPONENT dev)
install(FILES ${example_files} DESTINATION ${rezor_dev_docdir}/examples COMPONENT dev)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/consumer DESTINATION ${rezor_dev_docdir}/examples
        COMPONENT dev)
# Debian wants the copyright and changelog in every package's own doc folder.
install(FILES ${copyright} ${changelog_gz}
        DESTINATION ${rezor_dev_docdir} COMPONENT dev_deb EXCLUDE_FROM_ALL)

# --- Debian packages: `cpack -G DEB` in the build folder ------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quintaro)
set(CPACK_PACKAGE_VENDOR "The QUINTARO authors")
set(CPACK_PACKAGE_CONTACT "${QUINTARO_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program program_deb dev dev_deb)
# One package per group: quintaro and librezor-dev.
set(CPACK_COMPONENT_PROGRAM_GROUP program)
set(CPACK_COMPONENT_PROGRAM_DEB_GROUP program)
set(CPACK_COMPONENT_DEV_GROUP dev)
set(CPACK_COMPONENT_DEV_DEB_GROUP dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The program is static: it depends on no package, so no shlibdeps run.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME quintaro)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION
"set-up utility of a bulletin-board add-on
QUINTARO prepares the add-on's control data (the directory CTL with the
dBASE III tables _VER.DBF and _GSET.DBF) in the directory it is started in
and sets the path of the board's user log. It is a DOS program by design and
runs in a terminal on an emulated PC text screen of its own, exactly as on an
80x25 PC screen, with keyboard and mouse.")
# The program reads the terminal's description from the terminfo database:
# ncurses-base (required in Debian) has the common entries, ncurses-term the rest.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SUGGESTS "ncurses-term")
set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${rezor_dev_package})
# The hosts link ncurses' terminfo library (libtinfo.a).
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libncurses-dev")
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_DESCRIPTION
"text-mode toolkit of QUINTARO on an emulated PC (development files)
The toolkit QUINTARO is built on, as static libraries for C++20 programs:
screen windows and boxes, message boxes, dBASE-style data-entry forms, a
dBASE III table engine, an error reporter and country settings, over an
emulated PC (screen memory, BIOS keyboard and timer, mouse driver, DOS files)
shown in a terminal. It comes with a CMake package (find_package(Rezor)) and a
pkg-config file (rezor).")
include(CPack)
