# The Debian packages, made by `cpack` in a build folder from the install
# components (./package.sh configures and builds one as Debian builds its own):
#   libquillane-dev     the dev component; depends on what a program's build
#                       needs beyond it: Qt's development package, which the
#                       CMake package finds
#   quillane-demo       the demo component; depends on the Qt libraries and the
#                       fonts it runs with
#   <package>-dbgsym    the debug symbols of each package's programs, which the
#                       packages carry stripped (.ddeb files)
# Each package also holds, in /usr/share/doc/<package>/, the copyright file
# (made from LICENSE), CHANGELOG.md as changelog.gz and the history of the
# packages themselves (packaging/debian/changelog.in) as changelog.Debian.gz,
# and lintian's overrides (packaging/debian/lintian-overrides, each with its
# reason); `cmake --install` leaves these out. The version is the project's,
# with the Debian revision below; the maintainer below is named nowhere else.
set(QUILLANE_MAINTAINER "The Quillane developers <quillane@example.invalid>")
set(QUILLANE_DEBIAN_REVISION 1)
set(QUILLANE_DEBIAN_VERSION ${PROJECT_VERSION}-${QUILLANE_DEBIAN_REVISION})
set(QUILLANE_DEBIAN_DIR "${PROJECT_BINARY_DIR}/debian")

# Writes the copyright file in Debian's machine-readable form to OUT: the
# holder and years from LICENSE's copyright line, and the terms after it as
# the text of a License paragraph (each line indented, an empty one written
# " ."). Debian calls these terms "Expat", as "MIT" names several licences.
function(quillane_debian_copyright out)
  file(READ "${PROJECT_SOURCE_DIR}/LICENSE" licence)
  if(NOT licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.+)$")
    message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEARS HOLDER\" followed by the terms")
  endif()
  set(QUILLANE_COPYRIGHT "${CMAKE_MATCH_1}")
  string(STRIP "${CMAKE_MATCH_2}" terms)
  string(REPLACE "\n\n" "\n.\n" terms "${terms}")
  string(REPLACE "\n" "\n " QUILLANE_LICENSE_TERMS " ${terms}")
  configure_file(packaging/debian/copyright.in "${out}" @ONLY)
endfunction()

# Writes the packages' own changelog to OUT and returns in REFUSAL why the
# packages cannot be made from it: its newest entry must be this version.
function(quillane_debian_changelog out refusal)
  configure_file(packaging/debian/changelog.in "${out}" @ONLY)
  file(STRINGS "${out}" top LIMIT_COUNT 1)
  if(NOT top MATCHES "^quillane \\(${QUILLANE_DEBIAN_VERSION}\\) ")
    set(${refusal} "packaging/debian/changelog.in has no entry for ${QUILLANE_DEBIAN_VERSION} on top: add one" PARENT_SCOPE)
  endif()
endfunction()

# Makes the package PACKAGE of install component COMPONENT: the Debian files
# go to a component of their own, COMPONENT_debian, which no plain install
# (of everything or of COMPONENT) touches, and CPack packs the two together
# as the group COMPONENT.
function(quillane_debian_package component package)
  set(debian ${component}_debian)
  set(doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package})
  install(FILES "${QUILLANE_DEBIAN_DIR}/copyright" DESTINATION ${doc} COMPONENT ${debian} EXCLUDE_FROM_ALL)
  install(FILES packaging/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
          RENAME ${package} COMPONENT ${debian} EXCLUDE_FROM_ALL)
  quillane_install_compressed("${PROJECT_SOURCE_DIR}/CHANGELOG.md" ${doc} changelog.gz ${debian} EXCLUDE_FROM_ALL)
  quillane_install_compressed("${QUILLANE_DEBIAN_DIR}/changelog" ${doc} changelog.Debian.gz ${debian}
                              EXCLUDE_FROM_ALL)
  string(TOUPPER ${component} upper)
  set(CPACK_COMPONENT_${upper}_GROUP ${component} PARENT_SCOPE)
  set(CPACK_COMPONENT_${upper}_DEBIAN_GROUP ${component} PARENT_SCOPE)
  set(CPACK_COMPONENTS_ALL ${CPACK_COMPONENTS_ALL} ${component} ${debian} PARENT_SCOPE)
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${package} PARENT_SCOPE)
endfunction()

quillane_debian_copyright("${QUILLANE_DEBIAN_DIR}/copyright")
quillane_debian_changelog("${QUILLANE_DEBIAN_DIR}/changelog" CPACK_QUILLANE_REFUSAL)
# The packages install under /usr, where Debian wants the libraries in the
# multiarch folder: GNUInstallDirs gives that only to a build for /usr.
if(NOT CMAKE_INSTALL_LIBDIR STREQUAL "lib/${CMAKE_LIBRARY_ARCHITECTURE}")
  set(CPACK_QUILLANE_REFUSAL
      "the libraries would go to /usr/${CMAKE_INSTALL_LIBDIR}, not to Debian's multiarch folder: configure with -DCMAKE_INSTALL_PREFIX=/usr")
endif()

set(CPACK_COMPONENTS_ALL)
quillane_debian_package(dev libquillane-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "qt6-base-dev (>= 6.2)")
set(CPACK_DEBIAN_DEV_DESCRIPTION
    "picture control of draggable bitmap layers (development files)
Quillane's CQuillaneCtrl is a C++ picture control that shows a stack of bitmap
layers, each opaque or with one key colour left out, composes them off-screen
over a background colour and lets the user drag them with the mouse, with a
tooltip for the layer under the pointer. It is written against an
MFC/Win32-style window and drawing interface that Quillane provides itself,
on Qt 6.

This package holds the static libraries, the headers, the CMake package
(find_package(Quillane)) and quillane_rc, the resource compiler that builds
a program's dialogs, strings, bitmaps and icons into it.")

if(TARGET QuillaneDemo)
  quillane_debian_package(demo quillane-demo)
  set(CPACK_DEBIAN_DEMO_PACKAGE_SECTION graphics)
  # The dialogs are laid out for these faces; without them texts may not fit.
  set(CPACK_DEBIAN_DEMO_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-dejavu-extra")
  set(CPACK_DEBIAN_DEMO_DESCRIPTION
      "demonstration of the Quillane picture control
QuillaneDemo shows Quillane's picture control in one dialog: four lists
choose the layers of four slots (a photograph, a mascot figure, the
accessories that sit on it, and a grid and two masks that together leave a
cone-shaped window), and the control below shows them. Drag the small
pictures with the mouse, and rest the pointer on one to see its name.")
endif()

set(CPACK_PACKAGE_NAME quillane)
set(CPACK_PACKAGE_VENDOR "The Quillane developers")
set(CPACK_PACKAGE_CONTACT "${QUILLANE_MAINTAINER}")
# Each package's summary is the first line of its own description.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QUILLANE_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SOURCE quillane)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/QuillaneDebianStaging.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/QuillaneDebianDbgsym.cmake")
set(CPACK_QUILLANE_STRIP "${CMAKE_STRIP}")
set(CPACK_QUILLANE_OBJCOPY "${CMAKE_OBJCOPY}")
include(CPack)
