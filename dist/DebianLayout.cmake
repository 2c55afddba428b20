# Run by CPack after the files are staged and before the Debian package is made: a package in
# section "games" keeps its program in /usr/games, as Debian's policy has it. The binary finds its
# content the same way from there (../share/turret-defense).
file(GLOB_RECURSE staged_binaries "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/turret-defense")
if(NOT staged_binaries)
  message(FATAL_ERROR "DebianLayout: no staged bin/turret-defense under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(binary IN LISTS staged_binaries)
  get_filename_component(bin_dir "${binary}" DIRECTORY)
  get_filename_component(prefix "${bin_dir}" DIRECTORY)
  file(MAKE_DIRECTORY "${prefix}/games")
  file(RENAME "${binary}" "${prefix}/games/turret-defense")
  file(GLOB left "${bin_dir}/*")
  if(NOT left)
    file(REMOVE_RECURSE "${bin_dir}")
  endif()
  message(STATUS "DebianLayout: ${binary} -> ${prefix}/games/turret-defense")
endforeach()
