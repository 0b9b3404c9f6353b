# The bot: a headless player over the game's own code (tests/bot).
file(GLOB bot_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/bot/*.cpp)
add_executable(morvak_bot ${bot_sources} ${PROJECT_SOURCE_DIR}/src/app/AppHost.cpp)
target_include_directories(morvak_bot PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
morvak_link_whole(morvak_bot ${MORVAK_PLATFORM_MODULES} morvak_game)
