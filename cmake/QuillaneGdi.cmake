# quillane_add_gdi_library(TARGET STATIC|OBJECT)
#
# Defines a library of the raster platform (platform/gdi): every source of the
# folder, and the folder as its public include directory. The main project
# builds it as quillane_gdi; the fuzz project (fuzz/) builds it again with its
# own instrumentation from the same definition.
get_filename_component(QUILLANE_GDI_DIR "${CMAKE_CURRENT_LIST_DIR}/../platform/gdi" ABSOLUTE)

function(quillane_add_gdi_library target type)
  file(GLOB sources CONFIGURE_DEPENDS ${QUILLANE_GDI_DIR}/*.cpp)
  add_library(${target} ${type} ${sources})
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${QUILLANE_GDI_DIR}>)
endfunction()
