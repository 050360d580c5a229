# Copies the committed resources (resources/) into the build's resource root, and the two fonts from
# Debian's font packages. A file already there with the source's time is left alone, so that a build run while
# tests read the resource root (CI builds again in scripts/test beside other suites) rewrites only what changed.
#
# Included by the top CMakeLists.txt it adds the build rule; run with -P it does the copying.
if(CMAKE_SCRIPT_MODE_FILE)
  # file(COPY) keeps the source's times and passes over a file whose copy has the same time.
  file(COPY "${SOURCE_DIR}/" DESTINATION "${OUTPUT_DIR}")
  file(MAKE_DIRECTORY "${OUTPUT_DIR}/fonts")
  return()
endif()

add_custom_target(ostrovel_resources_copy
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}/resources -DOUTPUT_DIR=${OSTROVEL_RESOURCES_DIR}
          -P "${CMAKE_CURRENT_LIST_FILE}"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
          "${OSTROVEL_RESOURCES_DIR}/fonts/English.ttf"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/fonts/truetype/wqy/wqy-microhei.ttc
          "${OSTROVEL_RESOURCES_DIR}/fonts/Chinese.ttf"
  COMMENT "Assembling the resource root"
  VERBATIM)
add_dependencies(ostrovel_resources ostrovel_resources_copy)
