# The bot: a headless player over the game's own code (tests/bot), and its runs. Each level
# is its own test, so that ctest plays them in parallel; each fails unless the level is won
# within 180 s of game time with no error line in the log.
file(GLOB bot_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/bot/*.cpp)
add_executable(morvak_bot ${bot_sources})
target_include_directories(morvak_bot PRIVATE ${PROJECT_SOURCE_DIR}/tests)
morvak_link(morvak_bot morvak_app ${MORVAK_PLATFORM_MODULES} morvak_game)

set(bot_data ${PROJECT_BINARY_DIR}/bot-data)
# The kill and meal levels of both modes, then the carrying, escort, mate's-finish and race
# levels: all forty.
set(bot_levels
    Snow:0 Snow:1 Snow:3 Snow:5 Snow:9 Snow:10 Snow:11 Snow:12 Snow:15 Snow:16 Snow:17 Snow:18 Snow:19
    Jungle:0 Jungle:1 Jungle:2 Jungle:4 Jungle:5 Jungle:7 Jungle:8 Jungle:9 Jungle:14 Jungle:16
    Jungle:17 Jungle:18 Jungle:19
    Snow:2 Snow:6 Snow:7 Snow:8 Snow:13 Jungle:3 Jungle:10 Jungle:12 Jungle:13 Jungle:15
    Snow:4 Snow:14 Jungle:6 Jungle:11)
foreach(entry IN LISTS bot_levels)
  string(REPLACE ":" ";" fields ${entry})
  list(GET fields 0 mode)
  list(GET fields 1 level)
  add_test(NAME bot.${mode}_${level}
           COMMAND sh -c "rm -rf \"$1\" && exec \"$2\" --data-dir \"$1\" --limit 180 $3 $4"
                   bot ${bot_data}/${mode}_${level} $<TARGET_FILE:morvak_bot> ${mode} ${level})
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
# the carcass eat button, bite by bite, and the level is still won.
add_test(NAME bot.eats_carcasses
         COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1\" && \"$2\" --data-dir \"$1\" --trace --eat-below 0.99 Snow 19 >\"$1/bot.out\" 2>&1; s=$?; grep -v '^[0-9. -]*$' \"$1/bot.out\" | tail -n 20; [ $s = 0 ] && grep -q 'eating carcass' \"$1/bot.out\" && grep -q '^Snow 19: won' \"$1/bot.out\""
                 bot ${bot_data}/eats_carcasses $<TARGET_FILE:morvak_bot>)
list(TRANSFORM bot_levels REPLACE ":" "_" OUTPUT_VARIABLE bot_tests)
list(TRANSFORM bot_tests PREPEND "bot.")
set_tests_properties(${bot_tests} bot.stand_still bot.race_lost bot.eats_carcasses PROPERTIES
                     ENVIRONMENT "MORVAK_ASSETS=${MORVAK_SOURCE_ASSETS}" TIMEOUT 600)
