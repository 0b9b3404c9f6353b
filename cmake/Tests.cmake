# One test program per engine module, and one over the game's modules; tests/ mirrors src/.
morvak_tests(test_platform_core DIRS platform/core platform/reflect LINK platform_core
             INTERNAL platform_core)
morvak_tests(test_platform_prefs DIRS platform/prefs LINK platform_prefs)
morvak_tests(test_platform_scene DIRS platform/scene LINK platform_scene)
morvak_tests(test_platform_physics DIRS platform/physics LINK platform_physics
             INTERNAL platform_physics)
morvak_tests(test_platform_nav DIRS platform/nav LINK platform_nav platform_physics)
morvak_tests(test_platform_anim DIRS platform/anim LINK platform_anim)
morvak_tests(test_platform_input DIRS platform/input LINK platform_input)
morvak_tests(test_platform_locomotion DIRS platform/locomotion LINK platform_locomotion)
morvak_tests(test_platform_audio DIRS platform/audio LINK platform_audio)
morvak_tests(test_platform_ui DIRS platform/ui LINK platform_ui)
morvak_tests(test_platform_net DIRS platform/net LINK platform_net PkgConfig::HTTPLIB
             INTERNAL platform_net)
morvak_tests(test_platform_ads DIRS platform/ads LINK platform_ads)
morvak_tests(test_platform_app DIRS platform/app LINK platform_app)
morvak_tests(test_platform_render DIRS platform/render LINK platform_render
             INTERNAL platform_render)
if(MORVAK_DESKTOP)
  morvak_tests(test_platform_desktop DIRS platform/desktop LINK platform_gl platform_window
               INTERNAL platform_gl)
endif()
morvak_tests(test_platform_runner DIRS platform/runner LINK platform_runner)
# The command line's parser.
morvak_tests(test_app DIRS app LINK morvak_app)
morvak_tests(test_game DIRS core level player camera companions desktop animals menu profile audio outreach
             LINK morvak_game ${MORVAK_PLATFORM_MODULES} PkgConfig::HTTPLIB)

# End-to-end scenarios: every tests/e2e/*.txt is played by the game in headless mode, each
# from an empty store of its own.
if(TARGET morvak)
  file(GLOB e2e_scenarios CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/e2e/*.txt)
  foreach(scenario IN LISTS e2e_scenarios)
    get_filename_component(stem ${scenario} NAME_WE)
    set(data ${PROJECT_BINARY_DIR}/e2e-data/${stem})
    add_test(NAME e2e.${stem}
             COMMAND sh -c "rm -rf \"$1\" && exec \"$2\" --headless --seed 1 --data-dir \"$1\" --script \"$3\""
                     e2e ${data} $<TARGET_FILE:morvak> ${scenario})
    set_tests_properties(e2e.${stem} PROPERTIES ENVIRONMENT "MORVAK_ASSETS=${MORVAK_SOURCE_ASSETS}")
  endforeach()
  # The engine's fixture scenes: the game's own main over a few fixture behaviours and the
  # scenes in tests/fixtures/assets.
  file(GLOB fixture_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fixtures/*.cpp)
  add_executable(morvak_fixture ${PROJECT_SOURCE_DIR}/src/app/main.cpp ${fixture_sources})
  morvak_link(morvak_fixture morvak_app ${MORVAK_PLATFORM_MODULES})
  set(fixture_assets ${PROJECT_SOURCE_DIR}/tests/fixtures/assets)
  set(fixture_data ${PROJECT_BINARY_DIR}/e2e-data/fixture)
  set(scenarios ${PROJECT_SOURCE_DIR}/tests/fixtures/scenarios)
  add_test(NAME fixture.scene
           COMMAND sh -c "rm -rf \"$1\" && exec \"$2\" --headless --data-dir \"$1\" --script \"$3\""
                   fixture ${fixture_data} $<TARGET_FILE:morvak_fixture> ${scenarios}/fixture_scene.txt)
  add_test(NAME fixture.store_survives
           COMMAND morvak_fixture --headless --data-dir ${fixture_data} --script ${scenarios}/fixture_store_survives.txt)
  add_test(NAME fixture.bad_line
           COMMAND sh -c "\"$1\" --headless --data-dir \"$2\" --script \"$3\"; echo \"exit=$?\""
                   fixture $<TARGET_FILE:morvak_fixture> ${fixture_data}-bad ${scenarios}/fixture_bad_line.txt)
  add_test(NAME fixture.damaged_store
           COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1\" && printf 'morvak-prefs 1\\nint \"Coins\" twelve\\n' > \"$1/prefs.txt\" && \"$2\" --headless --data-dir \"$1\" --script \"$3\" && ls \"$1\" | grep -q 'prefs.txt.damaged-'"
                   fixture ${fixture_data}-damaged $<TARGET_FILE:morvak_fixture> ${scenarios}/fixture_damaged_store.txt)
  add_test(NAME fixture.broken_scene
           COMMAND sh -c "\"$1\" --headless --data-dir \"$2\" --script \"$3\" 2>&1; echo \"exit=$?\""
                   fixture $<TARGET_FILE:morvak_fixture> ${fixture_data}-broken ${scenarios}/fixture_broken_scene.txt)
  set_tests_properties(fixture.broken_scene PROPERTIES PASS_REGULAR_EXPRESSION
    "FixtureBroken.json: object \"Logic\", component FixtureTiker: unknown component type.*field \"nextScene\": expected a string, found.*did not become active.*exit=1")
  set_tests_properties(fixture.scene PROPERTIES FIXTURES_SETUP fixture_store)
  set_tests_properties(fixture.store_survives PROPERTIES FIXTURES_REQUIRED fixture_store)
  set_tests_properties(fixture.bad_line PROPERTIES PASS_REGULAR_EXPRESSION "fixture_bad_line.txt:3: expected Presses = 5, found 0.*exit=1")
  set_tests_properties(fixture.scene fixture.store_survives fixture.bad_line fixture.damaged_store fixture.broken_scene
                       PROPERTIES ENVIRONMENT "MORVAK_ASSETS=${fixture_assets}")

  # The command line itself.
  add_test(NAME app.help COMMAND morvak --help)
  set_tests_properties(app.help PROPERTIES PASS_REGULAR_EXPRESSION "Usage: morvak")
  add_test(NAME app.version COMMAND morvak --version)
  set_tests_properties(app.version PROPERTIES PASS_REGULAR_EXPRESSION "morvak ${PROJECT_VERSION}")
  add_test(NAME app.bad_option COMMAND morvak --fly)
  set_tests_properties(app.bad_option PROPERTIES WILL_FAIL TRUE)
  add_test(NAME app.bad_size COMMAND sh -c "\"$1\" --size 0x720; echo \"exit=$?\"" app $<TARGET_FILE:morvak>)
  set_tests_properties(app.bad_size PROPERTIES PASS_REGULAR_EXPRESSION
    "--size needs WIDTHxHEIGHT from 16x16 to 8192x8192, not '0x720'.*exit=2")
  # --size reaches the picture: the PNG header holds 320 x 200.
  add_test(NAME app.screenshot_size
           COMMAND sh -c "rm -f \"$2\" && \"$1\" --data-dir \"$3\" --screenshot \"$2\" --frames 2 --size 320x200 --scene Menu && od -An -tx1 -j16 -N8 \"$2\""
                   app $<TARGET_FILE:morvak> ${PROJECT_BINARY_DIR}/app-size.png ${PROJECT_BINARY_DIR}/app-size-data)
  # This run opens the GL driver; Mesa's own allocations are still held when it unloads at
  # exit, which the leak checker of a sanitizer build would report as ours.
  set_tests_properties(app.screenshot_size PROPERTIES TIMEOUT 60
    ENVIRONMENT "MORVAK_ASSETS=${MORVAK_SOURCE_ASSETS};ASAN_OPTIONS=detect_leaks=0"
    PASS_REGULAR_EXPRESSION "00 00 01 40 00 00 00 c8")
  # A level won by touch alone: the scenario's clicks and joystick as fingers on the window
  # (SDL touch events) through the UI's hit tests, drawn by a driver that skips the raster
  # work; the browser plays the same file (scripts/web --test).
  add_test(NAME app.touch_level_won
           COMMAND sh -c "rm -rf \"$2\" && exec \"$1\" --seed 1 --data-dir \"$2\" --size 915x412 --touch --script \"$3\""
                   app $<TARGET_FILE:morvak> ${PROJECT_BINARY_DIR}/e2e-data/touch
                   ${PROJECT_SOURCE_DIR}/tests/web/touch_snow_level_won.txt)
  set_tests_properties(app.touch_level_won PROPERTIES TIMEOUT 300
    ENVIRONMENT "MORVAK_ASSETS=${MORVAK_SOURCE_ASSETS};GALLIUM_NOOP=1;LP_NUM_THREADS=2;ASAN_OPTIONS=detect_leaks=0")
  # Two fingers at once, on the joystick and on the touch pad, as SDL touch events.
  add_test(NAME app.touch_two_thumbs
           COMMAND sh -c "rm -rf \"$2\" && exec \"$1\" --seed 1 --data-dir \"$2\" --size 915x412 --touch --script \"$3\""
                   app $<TARGET_FILE:morvak> ${PROJECT_BINARY_DIR}/e2e-data/touch-thumbs
                   ${PROJECT_SOURCE_DIR}/tests/web/touch_two_thumbs.txt)
  set_tests_properties(app.touch_two_thumbs PROPERTIES TIMEOUT 300
    ENVIRONMENT "MORVAK_ASSETS=${MORVAK_SOURCE_ASSETS};GALLIUM_NOOP=1;LP_NUM_THREADS=2;ASAN_OPTIONS=detect_leaks=0")
  add_test(NAME app.missing_value COMMAND morvak --headless --seed)
  set_tests_properties(app.missing_value PROPERTIES WILL_FAIL TRUE)
  # A scenario that is no readable regular file fails at once with its reason; a FIFO is
  # never waited on.
  add_test(NAME app.script_is_a_folder
           COMMAND sh -c "\"$1\" --headless --script \"$2\"; echo \"exit=$?\""
                   app $<TARGET_FILE:morvak> ${PROJECT_SOURCE_DIR}/tests)
  set_tests_properties(app.script_is_a_folder PROPERTIES PASS_REGULAR_EXPRESSION
    "--script: .*/tests: the scenario is a folder, not a file.*exit=2")
  add_test(NAME app.script_is_a_fifo
           COMMAND sh -c "rm -f \"$2\" && mkfifo \"$2\" && \"$1\" --headless --script \"$2\"; echo \"exit=$?\"; rm -f \"$2\""
                   app $<TARGET_FILE:morvak> ${PROJECT_BINARY_DIR}/app-script.fifo)
  set_tests_properties(app.script_is_a_fifo PROPERTIES TIMEOUT 20 PASS_REGULAR_EXPRESSION
    "app-script.fifo: the scenario is not a regular file.*exit=2")
  add_test(NAME app.script_missing
           COMMAND sh -c "\"$1\" --headless --script \"$2\"; echo \"exit=$?\""
                   app $<TARGET_FILE:morvak> ${PROJECT_BINARY_DIR}/no-such-scenario.txt)
  set_tests_properties(app.script_missing PROPERTIES PASS_REGULAR_EXPRESSION
    "no-such-scenario.txt: cannot open the scenario file: No such file or directory.*exit=2")
  add_test(NAME app.unknown_scene
           COMMAND sh -c "\"$1\" --headless --scene Nowhere; echo \"exit=$?\"" app $<TARGET_FILE:morvak>)
  set_tests_properties(app.unknown_scene PROPERTIES ENVIRONMENT "MORVAK_ASSETS=${MORVAK_SOURCE_ASSETS}"
    PASS_REGULAR_EXPRESSION "there is no scene 'Nowhere'; the scenes are: .*MorvakGame,.*exit=2")
  # A scene name that leaves scenes/ (here for a template) is no scene.
  add_test(NAME app.scene_is_a_path
           COMMAND sh -c "\"$1\" --headless --scene ../resources/Deer; echo \"exit=$?\"" app $<TARGET_FILE:morvak>)
  set_tests_properties(app.scene_is_a_path PROPERTIES ENVIRONMENT "MORVAK_ASSETS=${MORVAK_SOURCE_ASSETS}"
    PASS_REGULAR_EXPRESSION "'../resources/Deer' is a path, not a scene name; the scenes are: .*MorvakGame,.*exit=2")
  # `cmake --install` into a temporary prefix, and the installed game finds its assets there.
  add_test(NAME app.installed_game
           COMMAND sh ${PROJECT_SOURCE_DIR}/tests/app/installed_game.sh ${PROJECT_BINARY_DIR}
                   ${PROJECT_BINARY_DIR}/app-installed)
  set_tests_properties(app.installed_game PROPERTIES TIMEOUT 120 PASS_REGULAR_EXPRESSION
    "installed game ok")
  # scripts/play without a display says so and fails, before building anything.
  add_test(NAME app.play_without_display
           COMMAND env -u DISPLAY -u WAYLAND_DISPLAY sh -c "\"$1\"; echo \"exit=$?\""
                   app ${PROJECT_SOURCE_DIR}/scripts/play)
  set_tests_properties(app.play_without_display PROPERTIES PASS_REGULAR_EXPRESSION
    "scripts/play: no display .*exit=1")
  add_test(NAME app.frames_without_screenshot COMMAND morvak --headless --frames 5)
  set_tests_properties(app.frames_without_screenshot PROPERTIES WILL_FAIL TRUE)
endif()

# What the module rules refuse, planted.
if(TARGET game_level)
  include(${PROJECT_SOURCE_DIR}/tests/structure/Structure.cmake)
endif()

# The bot and its level runs.
if(TARGET morvak_game)
  include(${PROJECT_SOURCE_DIR}/tests/bot/Bot.cmake)
endif()

# The fuzz run (tools/fuzz/run, part of .ci/run): mutated scene and store files loaded over
# the whole game, under the sanitizers in CI. A short seeded run is part of the suite.
add_executable(morvak_fuzz ${PROJECT_SOURCE_DIR}/tools/fuzz/Fuzz.cpp)
target_compile_definitions(morvak_fuzz PRIVATE MORVAK_SOURCE_ASSETS="${MORVAK_SOURCE_ASSETS}")
morvak_link(morvak_fuzz ${MORVAK_PLATFORM_MODULES} morvak_game)
add_test(NAME fuzz.short COMMAND morvak_fuzz --seed 7 --iterations 2000 --seconds 30
         --corpus ${MORVAK_SOURCE_ASSETS}/scenes --corpus ${PROJECT_SOURCE_DIR}/tests/fixtures/assets/scenes)
set_tests_properties(fuzz.short PROPERTIES ENVIRONMENT "MORVAK_ASSETS=${MORVAK_SOURCE_ASSETS}")

# Programs that cache navigation meshes (the game, the bot) keep them in the user's cache
# folder: each test has a folder of its own instead, under the build folder, so no test sees
# another's files or the user's.
get_property(morvak_all_tests DIRECTORY PROPERTY TESTS)
foreach(t IN LISTS morvak_all_tests)
  set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT "XDG_CACHE_HOME=${PROJECT_BINARY_DIR}/test-cache/${t}")
endforeach()
