# quillane_public_headers(OUT ROOT...)
#
# The public headers are the roots (paths from the source folder, such as
# control/QuillaneCtrl.h) and every header of ours that they include, directly
# or through others: exactly what a program that uses them compiles. Every
# other header stays private, and one named *internal* may never become public
# by being included from here.
function(quillane_public_headers out)
  set(folders control platform/wnd platform/gdi)
  list(TRANSFORM ARGN PREPEND "${PROJECT_SOURCE_DIR}/" OUTPUT_VARIABLE todo)
  set(found)
  while(todo)
    list(POP_FRONT todo header)
    if(header IN_LIST found)
      continue()
    endif()
    list(APPEND found "${header}")
    file(STRINGS "${header}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" name "${line}")
      foreach(folder IN LISTS folders)
        if(EXISTS "${PROJECT_SOURCE_DIR}/${folder}/${name}")
          if(name MATCHES "internal")
            message(FATAL_ERROR "${header} is public and includes the internal header ${name}")
          endif()
          list(APPEND todo "${PROJECT_SOURCE_DIR}/${folder}/${name}")
          break()
        endif()
      endforeach()
    endforeach()
  endwhile()
  # An edit to any of them may change the set.
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${found})
  set(${out} ${found} PARENT_SCOPE)
endfunction()
