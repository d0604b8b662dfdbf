# quillane_add_resources(TARGET RCFILE [SYMBOL NAME] [INCLUDE_DIRECTORIES DIR...])
#
# Compiles the resource script RCFILE with the resource compiler (Quillane::rc)
# into a C++ source and adds that source to TARGET, which must link
# Quillane::quillane (or the window platform beneath it). The source is
# compiled straight into TARGET (not into a library), so that its static
# registration object always runs and the program has the resources before
# main. With SYMBOL the source instead defines the global constant
# `const quillane::wnd::ResourceModule NAME`, which the program registers
# itself. The script's #include "file" looks beside the including file, then
# in the INCLUDE_DIRECTORIES given (relative to the calling folder), then in
# TARGET's include directories as its C++ sources see them (those it links
# included). The script is compiled again whenever it, a header it includes
# or a file it names changes (quillane_rc writes the list as a dependency
# file).
#
# The same file serves a build of this project (also when another project adds
# it with add_subdirectory) and an installed package (QuillaneConfig includes
# it), so it names only the targets that both provide.
function(quillane_add_resources target rcfile)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "SYMBOL" "INCLUDE_DIRECTORIES")
  get_filename_component(rc "${rcfile}" ABSOLUTE)
  get_filename_component(stem "${rc}" NAME_WE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_${stem}_resources.cpp")
  set(extra)
  if(arg_SYMBOL)
    set(extra --symbol ${arg_SYMBOL})
  endif()
  foreach(dir IN LISTS arg_INCLUDE_DIRECTORIES)
    get_filename_component(dir "${dir}" ABSOLUTE)
    list(APPEND extra -I "${dir}")
  endforeach()
  set(target_dirs "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
  list(APPEND extra "$<$<BOOL:${target_dirs}>:-I$<JOIN:${target_dirs},$<SEMICOLON>-I>>")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND Quillane::rc --name ${stem} ${extra} --depfile "${out}.d" "${rc}" "${out}"
    DEPENDS Quillane::rc "${rc}"
    DEPFILE "${out}.d"
    COMMENT "Compiling the resources of ${stem}.rc for ${target}"
    COMMAND_EXPAND_LISTS
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
  # The generated source includes the window platform's "resources.h", which
  # includes the raster platform's types.
  target_include_directories(${target} PRIVATE
    $<TARGET_PROPERTY:Quillane::wnd,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:Quillane::gdi,INTERFACE_INCLUDE_DIRECTORIES>)
endfunction()
