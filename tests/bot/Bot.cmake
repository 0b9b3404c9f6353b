# The bot: a headless player over the game's own code (tests/bot), and its runs.
file(GLOB bot_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/bot/*.cpp)
add_executable(morvak_bot ${bot_sources})
target_include_directories(morvak_bot PRIVATE ${PROJECT_SOURCE_DIR}/tests)
morvak_link(morvak_bot morvak_app ${MORVAK_PLATFORM_MODULES} morvak_game)

set(bot_data ${PROJECT_BINARY_DIR}/bot-data)
# Each mode as a player meets it: from the splash of a first-run store through the menus to
# each of its twenty levels in order, each unlocked by the win before it, the bot seeing only
# what the screen and the minimap show. Every level must be won (the win saved in the file)
# within 180 s of game time, with no error line in the log. The two modes run side by side.
foreach(mode Snow Jungle)
  add_test(NAME bot.from_menu_${mode}
           COMMAND sh -c "rm -rf \"$1\" && exec \"$2\" --data-dir \"$1\" --from-menu --view player --seed 1 --limit 180 $3"
                   bot ${bot_data}/from_menu_${mode} $<TARGET_FILE:morvak_bot> ${mode})
endforeach()
# Standing still among aggressive animals the morvak dies: the lose scene, and the stored
# "Level" is still the level played.
set(bot_stand_level 3)
add_test(NAME bot.stand_still
         COMMAND sh -c "rm -rf \"$1\" && \"$2\" --data-dir \"$1\" --stand Snow $3 && grep -qx \"int \\\"Level\\\" $3\" \"$1/prefs.txt\""
                 bot ${bot_data}/stand $<TARGET_FILE:morvak_bot> ${bot_stand_level})
# A race lost on purpose: the morvak waits at the start, the rival takes the finish line,
# "Winner" is saved as "Racer", the lose scene follows and "Level" stays.
add_test(NAME bot.race_lost
         COMMAND sh -c "rm -rf \"$1\" && \"$2\" --data-dir \"$1\" --stand Snow 4 && grep -qx 'text \"Winner\" \"Racer\"' \"$1/prefs.txt\" && grep -qx 'int \"Level\" 4' \"$1/prefs.txt\""
                 bot ${bot_data}/race_lost $<TARGET_FILE:morvak_bot>)
# Hungry from the first blow: the morvak eats the carcass of each rhino it kills, through
# the carcass eat button, bite by bite, and the level is still won, the rhinos eaten counted
# in the saved file.
add_test(NAME bot.eats_carcasses
         COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1\" && \"$2\" --data-dir \"$1\" --trace --view player --eat-below 0.99 Snow 19 >\"$1/bot.out\" 2>&1; s=$?; grep -v '^[0-9. -]*$' \"$1/bot.out\" | tail -n 20; [ $s = 0 ] && grep -q 'ate a Rhino to the end' \"$1/bot.out\" && grep -q '^Snow 19: won' \"$1/bot.out\""
                 bot ${bot_data}/eats_carcasses $<TARGET_FILE:morvak_bot>)
set_tests_properties(bot.from_menu_Snow bot.from_menu_Jungle bot.stand_still bot.race_lost bot.eats_carcasses PROPERTIES
                     ENVIRONMENT "MORVAK_ASSETS=${MORVAK_SOURCE_ASSETS}" TIMEOUT 600)
