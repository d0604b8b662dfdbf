# Run by CPack (CPACK_POST_BUILD_SCRIPTS) once it has made the packages, before
# it copies them out of its staging folder. Mends the -dbgsym packages it
# made, which lintian would refuse: their md5sums name the files by the
# staging folder's absolute paths, their debug files are executable, and they
# have no /usr/share/doc/<package>-dbgsym. As in Debian's own debug packages,
# that folder becomes a link to the folder of the package they depend on,
# whose copyright and changelogs it then shows.
foreach(package_file IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package_file MATCHES "/([^/_]+)-dbgsym_[^/]*\\.ddeb$")
    continue()
  endif()
  set(package "${CMAKE_MATCH_1}")
  set(tree "${package_file}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb --raw-extract "${package_file}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)

  file(MAKE_DIRECTORY "${tree}/usr/share/doc")
  file(CREATE_LINK ${package} "${tree}/usr/share/doc/${package}-dbgsym" SYMBOLIC)

  file(GLOB_RECURSE debug_files LIST_DIRECTORIES false RELATIVE "${tree}" "${tree}/usr/*")
  set(md5sums)
  foreach(path IN LISTS debug_files)
    if(IS_SYMLINK "${tree}/${path}")
      continue()
    endif()
    file(CHMOD "${tree}/${path}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(MD5 "${tree}/${path}" sum)
    string(APPEND md5sums "${sum}  ${path}\n")
  endforeach()
  file(WRITE "${tree}/DEBIAN/md5sums" "${md5sums}")

  execute_process(COMMAND dpkg-deb --root-owner-group --build "${tree}" "${package_file}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
