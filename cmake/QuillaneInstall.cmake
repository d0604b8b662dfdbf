# What `cmake --install` puts under the prefix, in the two components that
# the Debian packages are made of (cmake/QuillanePackage.cmake):
#   dev, for building programs with the control (libquillane-dev)
#     lib/                      the static libraries of Quillane::quillane and Quillane::entry
#     include/quillane/         the public headers (cmake/QuillanePublicHeaders.cmake)
#     bin/quillane_rc           the resource compiler, with its manual page
#     lib/cmake/Quillane/       the package: QuillaneConfig.cmake, its version file,
#                               the exported targets and quillane_add_resources
#   demo, when the demo is built (quillane-demo)
#     bin/QuillaneDemo          the program, with its manual page
#     share/applications/       its desktop entry, which names the icon; the icon
#                               theme finds it by name at either size in share/icons
# Manual pages go to share/man/man1, compressed. lib is Debian's multiarch
# folder (lib/<triplet>) when the prefix is /usr, as GNUInstallDirs decides.
include(CMakePackageConfigHelpers)

# quillane_install_compressed(FILE DESTINATION NAME COMPONENT [EXCLUDE_FROM_ALL])
#
# Installs FILE as DESTINATION/NAME compressed by gzip, made when the build
# runs. gzip -n leaves the file's name and time out, so that the same text
# always makes the same bytes.
function(quillane_install_compressed file destination name component)
  cmake_parse_arguments(PARSE_ARGV 4 arg "EXCLUDE_FROM_ALL" "" "")
  string(REGEX REPLACE "\\.gz$" "" plain "${name}")
  set(folder "${PROJECT_BINARY_DIR}/compressed/${component}")
  add_custom_command(
    OUTPUT "${folder}/${name}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
    COMMAND ${CMAKE_COMMAND} -E copy "${file}" "${folder}/${plain}"
    COMMAND gzip -9nf "${folder}/${plain}"
    DEPENDS "${file}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER "quillane_compressed_${component}_${name}" target)
  add_custom_target(${target} ALL DEPENDS "${folder}/${name}")
  set(exclude)
  if(arg_EXCLUDE_FROM_ALL)
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  install(FILES "${folder}/${name}" DESTINATION "${destination}" COMPONENT ${component} ${exclude})
endfunction()

# quillane_install_manual_page(PROGRAM COMPONENT)
#
# Installs the manual page of PROGRAM (docs/man/PROGRAM.1.in, with the
# project's version filled in) in section 1.
function(quillane_install_manual_page program component)
  set(page "${PROJECT_BINARY_DIR}/man/${program}.1")
  configure_file("${PROJECT_SOURCE_DIR}/docs/man/${program}.1.in" "${page}" @ONLY)
  quillane_install_compressed("${page}" ${CMAKE_INSTALL_MANDIR}/man1 ${program}.1.gz ${component})
endfunction()

# The dev component.
install(FILES ${QUILLANE_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quillane COMPONENT dev)

set(QUILLANE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Quillane)
install(TARGETS quillane_gdi quillane_wnd quillane_entry quillane quillane_rc
  EXPORT QuillaneTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT dev)
install(EXPORT QuillaneTargets NAMESPACE Quillane:: DESTINATION ${QUILLANE_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(cmake/QuillaneConfig.cmake.in
  "${PROJECT_BINARY_DIR}/QuillaneConfig.cmake"
  INSTALL_DESTINATION ${QUILLANE_CMAKE_DIR})
write_basic_package_version_file("${PROJECT_BINARY_DIR}/QuillaneConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES
  "${PROJECT_BINARY_DIR}/QuillaneConfig.cmake"
  "${PROJECT_BINARY_DIR}/QuillaneConfigVersion.cmake"
  cmake/QuillaneResources.cmake
  DESTINATION ${QUILLANE_CMAKE_DIR}
  COMPONENT dev)
quillane_install_manual_page(quillane_rc dev)

# The demo component.
if(TARGET QuillaneDemo)
  install(TARGETS QuillaneDemo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT demo)
  install(FILES demo/QuillaneDemo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT demo)
  foreach(size 16 32)
    install(FILES res/icons/QuillaneDemo-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME quillanedemo.png
            COMPONENT demo)
  endforeach()
  quillane_install_manual_page(QuillaneDemo demo)
endif()
