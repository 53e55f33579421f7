# The two font sheets, font.bmp (8x8 cells) and fontbig.bmp (16x16 cells),
# both made by mkpictures from the one glyph grid file fonts/font8.txt.
set(KWIMP_FONT_GRID "${CMAKE_CURRENT_SOURCE_DIR}/fonts/font8.txt")
foreach(sheet font fontbig)
  add_custom_command(
    OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${sheet}.bmp"
    COMMAND ${KWIMP_TOOL_mkpictures} ${sheet} "${KWIMP_FONT_GRID}" "${CMAKE_CURRENT_BINARY_DIR}/${sheet}.bmp"
    DEPENDS ${KWIMP_TOOL_mkpictures} "${KWIMP_FONT_GRID}"
    COMMENT "Drawing ${sheet}.bmp"
    VERBATIM)
  list(APPEND GFX_MEMBERS "${CMAKE_CURRENT_BINARY_DIR}/${sheet}.bmp")
endforeach()
