# What `cmake --install` puts under the prefix, and the Debian package made
# from it (`cpack -G DEB`):
#   lib/                      the static libraries of Quillane::quillane and Quillane::entry
#   include/quillane/         the public headers (cmake/QuillanePublicHeaders.cmake)
#   bin/quillane_rc           the resource compiler
#   lib/cmake/Quillane/       the package: QuillaneConfig.cmake, its version file,
#                             the exported targets and quillane_add_resources
# The demo adds its program, desktop entry and icons (demo/CMakeLists.txt).
include(CMakePackageConfigHelpers)

install(FILES ${QUILLANE_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quillane)

set(QUILLANE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Quillane)
install(TARGETS quillane_gdi quillane_wnd quillane_entry quillane quillane_rc
  EXPORT QuillaneTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(EXPORT QuillaneTargets NAMESPACE Quillane:: DESTINATION ${QUILLANE_CMAKE_DIR})
configure_package_config_file(cmake/QuillaneConfig.cmake.in
  "${PROJECT_BINARY_DIR}/QuillaneConfig.cmake"
  INSTALL_DESTINATION ${QUILLANE_CMAKE_DIR})
write_basic_package_version_file("${PROJECT_BINARY_DIR}/QuillaneConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES
  "${PROJECT_BINARY_DIR}/QuillaneConfig.cmake"
  "${PROJECT_BINARY_DIR}/QuillaneConfigVersion.cmake"
  cmake/QuillaneResources.cmake
  DESTINATION ${QUILLANE_CMAKE_DIR})

# The Debian package: everything above under /usr. It depends on Qt's
# development package because the CMake package finds Qt 6 Widgets for the
# programs built against it, and on Qt's platform plugins for the demo.
if(PROJECT_IS_TOP_LEVEL)
  set(CPACK_PACKAGE_NAME quillane)
  set(CPACK_PACKAGE_VENDOR "The Quillane developers")
  set(CPACK_PACKAGE_CONTACT "The Quillane developers <quillane@example.invalid>")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Picture control of draggable bitmap layers, with its demo program")
  set(CPACK_PACKAGE_DESCRIPTION
      "Quillane is a C++ picture control that shows a stack of bitmap layers, opaque or with a key colour left out, composed off-screen and dragged with the mouse. This package holds the control's static libraries and headers, its resource compiler, its CMake package and QuillaneDemo.")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libstdc++6, libgcc-s1, libqt6core6 (>= 6.2), libqt6gui6 (>= 6.2), libqt6widgets6 (>= 6.2), qt6-qpa-plugins, qt6-base-dev (>= 6.2)")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
  set(CPACK_GENERATOR DEB)
  include(CPack)
endif()
