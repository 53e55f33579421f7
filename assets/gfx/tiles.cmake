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

# The tilesets of the Tiled map editor, one per graphics set:
# build/tiled/kwimp-classic.tsx and kwimp-deluxe.tsx beside their PNG sheets
# (magenta made transparent), tile ids equal to the level's tile codes.
set(tiled_dir "${CMAKE_BINARY_DIR}/tiled")
set(tiled_files "")
foreach(tiles_set IN ITEMS classic deluxe)
  if(tiles_set STREQUAL "classic")
    set(tiles_sheet "${CMAKE_CURRENT_BINARY_DIR}/blocks.bmp")
  else()
    set(tiles_sheet "${CMAKE_CURRENT_BINARY_DIR}/newblocks.bmp")
  endif()
  set(tiled_png "${tiled_dir}/kwimp-${tiles_set}.png")
  set(tiled_tsx "${tiled_dir}/kwimp-${tiles_set}.tsx")
  add_custom_command(
    OUTPUT "${tiled_png}" "${tiled_tsx}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${tiled_dir}"
    COMMAND ${KWIMP_TOOL_bmp2png} "${tiles_sheet}" "${tiled_png}" --keyed
    COMMAND ${KWIMP_TOOL_level2tmx} --write-tileset kwimp-${tiles_set} kwimp-${tiles_set}.png "${tiled_tsx}"
    DEPENDS ${KWIMP_TOOL_bmp2png} ${KWIMP_TOOL_level2tmx} "${tiles_sheet}"
    COMMENT "Writing the Tiled tileset of the ${tiles_set} set"
    VERBATIM)
  list(APPEND tiled_files "${tiled_png}" "${tiled_tsx}")
endforeach()
add_custom_target(tiled_tilesets ALL DEPENDS ${tiled_files})
