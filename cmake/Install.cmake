# `cmake --install build [--prefix DIR]` puts the game where a Linux desktop looks for it:
#   bin/ostrovel                                    the program
#   share/ostrovel/resources/                      its resource root (found from the program's place)
#   share/applications/ostrovel.desktop             the desktop entry (the menu's launcher)
#   share/icons/hicolor/<N>x<N>/apps/ostrovel.png   the icon, drawn by tools/art (sheets/icon.py)
install(TARGETS ostrovel RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY "${OSTROVEL_RESOURCES_DIR}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/ostrovel/resources")
foreach(_size 48 64 128 256)
  install(FILES "${OSTROVEL_RESOURCES_DIR}/Icon/ostrovel_${_size}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps" RENAME ostrovel.png)
endforeach()
# The desktop entry names the program by its full path under the prefix installed to, which --prefix may change
# after configuring: it is written at install time.
configure_file("${CMAKE_CURRENT_LIST_DIR}/install-desktop-entry.cmake.in"
               "${CMAKE_BINARY_DIR}/install-desktop-entry.cmake" @ONLY)
install(SCRIPT "${CMAKE_BINARY_DIR}/install-desktop-entry.cmake")
