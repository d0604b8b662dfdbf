# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) once it has installed the components
# into its staging folder, before it makes the Debian packages from them.
# Refuses a build that the packages cannot be made from, for the reason that
# cmake/QuillanePackage.cmake found, and strips what Debian's own packages
# leave out: from the static libraries their debug sections, with the
# archive's times and owners zeroed, and from them and the programs the
# compiler's comments and notes. (CPack strips the programs' symbols itself
# afterwards, keeping them for the -dbgsym packages.)
if(CPACK_QUILLANE_REFUSAL)
  message(FATAL_ERROR "The Debian packages cannot be made: ${CPACK_QUILLANE_REFUSAL}")
endif()

set(unneeded --remove-section=.comment --remove-section=.note)
file(GLOB_RECURSE archives "${CPACK_TEMPORARY_DIRECTORY}/*.a")
foreach(archive IN LISTS archives)
  execute_process(
    COMMAND "${CPACK_QUILLANE_STRIP}" --strip-debug ${unneeded} --enable-deterministic-archives "${archive}"
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}/*/usr/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_QUILLANE_OBJCOPY}" ${unneeded} "${program}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
