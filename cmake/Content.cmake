# Helpers shared by the content build (assets/*) and the tests.

# Adds every direct subfolder of the current source folder that has a
# CMakeLists.txt, in name order, so new content kinds and tools plug in
# without editing their parent.
function(kwimp_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# kwimp_pack_archive(NAME <archive> MEMBERS <file>...)
# Packs the given generated files, in the given order, into
# ${KWIMP_GAME_DIR}/data/<archive>.vxa and hangs the archive on the
# game_data target. Each member is stored under its file name.
function(kwimp_pack_archive)
  cmake_parse_arguments(ARG "" "NAME" "MEMBERS" ${ARGN})
  if(NOT ARG_MEMBERS)
    message(STATUS "Archive ${ARG_NAME}.vxa has no members yet; not packed")
    return()
  endif()
  set(out "${KWIMP_GAME_DIR}/data/${ARG_NAME}.vxa")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${KWIMP_TOOL_vxa} pack "${out}" ${ARG_MEMBERS}
    DEPENDS ${KWIMP_TOOL_vxa} ${ARG_MEMBERS}
    COMMENT "Packing ${ARG_NAME}.vxa"
    VERBATIM)
  add_custom_target(archive_${ARG_NAME} ALL DEPENDS "${out}")
  if(NOT TARGET game_data)
    add_custom_target(game_data ALL)
  endif()
  add_dependencies(game_data archive_${ARG_NAME})
endfunction()
