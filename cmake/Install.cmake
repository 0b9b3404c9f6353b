# `cmake --install BUILD [--prefix DIR]`: the game as a desktop application.
#   bin/morvak                                  the game
#   share/morvak/{scenes,resources}             its assets (found beside bin/ at run time)
#   share/applications/morvak.desktop           the menu entry
#   share/icons/hicolor/192x192/apps/morvak.png its icon
if(TARGET morvak)
  install(TARGETS morvak RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${MORVAK_SOURCE_ASSETS}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/morvak)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/morvak.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${MORVAK_SOURCE_ASSETS}/resources/Sprites/Animals/Cub.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/192x192/apps RENAME morvak.png)
endif()
