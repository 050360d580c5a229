# Copies the committed resources (resources/) into the build's resource root, and the two fonts from
# Debian's font packages.
add_custom_target(ostrovel_resources_copy
  COMMAND ${CMAKE_COMMAND} -E make_directory "${OSTROVEL_RESOURCES_DIR}/fonts"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/resources" "${OSTROVEL_RESOURCES_DIR}"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
          "${OSTROVEL_RESOURCES_DIR}/fonts/English.ttf"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/fonts/truetype/wqy/wqy-microhei.ttc
          "${OSTROVEL_RESOURCES_DIR}/fonts/Chinese.ttf"
  COMMENT "Assembling the resource root"
  VERBATIM)
add_dependencies(ostrovel_resources ostrovel_resources_copy)
