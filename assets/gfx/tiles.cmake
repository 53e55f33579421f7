# The two tile sheets, built by mktiles from the grids in tiles/:
# blocks.bmp (classic palette) and newblocks.bmp (deluxe palette, with the
# grids of tiles/deluxe/ winning over the finished classic ones).
# Included from gfx/CMakeLists.txt, so GFX_MEMBERS is the caller's list.
set(tiles_src "${CMAKE_CURRENT_SOURCE_DIR}/tiles")
file(GLOB tiles_sources CONFIGURE_DEPENDS "${tiles_src}/*.txt" "${tiles_src}/deluxe/*.txt")
list(SORT tiles_sources)

foreach(tiles_set IN ITEMS classic deluxe)
  if(tiles_set STREQUAL "classic")
    set(tiles_out "${CMAKE_CURRENT_BINARY_DIR}/blocks.bmp")
  else()
    set(tiles_out "${CMAKE_CURRENT_BINARY_DIR}/newblocks.bmp")
  endif()
  add_custom_command(
    OUTPUT "${tiles_out}"
    COMMAND ${KWIMP_TOOL_mktiles} --set ${tiles_set} --src "${tiles_src}" --out "${tiles_out}"
    DEPENDS ${KWIMP_TOOL_mktiles} ${tiles_sources}
    COMMENT "Building the ${tiles_set} tile sheet"
    VERBATIM)
  list(APPEND GFX_MEMBERS "${tiles_out}")
endforeach()
add_custom_target(tile_sheets DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/blocks.bmp" "${CMAKE_CURRENT_BINARY_DIR}/newblocks.bmp")
