# The larger pictures: logo, backdrops, moon, cursor, flags and the studio
# pictures. Their drawing code (pictures/*.cpp) is compiled into mkpictures,
# so a rebuilt tool redraws them all in one run. Keep this list in step with
# pictures/catalogue.cpp.
set(kwimp_picture_names logo back newback moon cursor flag_uk flag_de flag_fr flag_es vx-guru vx-logo)
set(kwimp_picture_files "")
foreach(name IN LISTS kwimp_picture_names)
  list(APPEND kwimp_picture_files "${CMAKE_CURRENT_BINARY_DIR}/${name}.bmp")
endforeach()
add_custom_command(
  OUTPUT ${kwimp_picture_files}
  COMMAND ${KWIMP_TOOL_mkpictures} all "${CMAKE_CURRENT_SOURCE_DIR}/fonts/font8.txt" "${CMAKE_CURRENT_BINARY_DIR}"
  DEPENDS ${KWIMP_TOOL_mkpictures} "${CMAKE_CURRENT_SOURCE_DIR}/fonts/font8.txt"
  COMMENT "Drawing the larger pictures"
  VERBATIM)
list(APPEND GFX_MEMBERS ${kwimp_picture_files})
