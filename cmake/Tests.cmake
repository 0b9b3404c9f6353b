# One test program per engine module and per game subsystem; tests/ mirrors src/.
morvak_tests(test_platform_core DIRS platform/core platform/reflect LINK platform_core)
morvak_tests(test_platform_prefs DIRS platform/prefs LINK platform_prefs)
morvak_tests(test_platform_scene DIRS platform/scene LINK platform_scene)
morvak_tests(test_platform_physics DIRS platform/physics LINK platform_physics)
morvak_tests(test_platform_nav DIRS platform/nav LINK platform_nav platform_physics)
morvak_tests(test_platform_anim DIRS platform/anim LINK platform_anim)
morvak_tests(test_platform_input DIRS platform/input LINK platform_input)
morvak_tests(test_platform_locomotion DIRS platform/locomotion LINK platform_locomotion)
morvak_tests(test_platform_audio DIRS platform/audio LINK platform_audio)
morvak_tests(test_platform_ui DIRS platform/ui LINK platform_ui)
morvak_tests(test_platform_net DIRS platform/net LINK platform_net PkgConfig::HTTPLIB)
morvak_tests(test_platform_ads DIRS platform/ads LINK platform_ads)
morvak_tests(test_platform_app DIRS platform/app LINK platform_app)
morvak_tests(test_platform_render DIRS platform/render LINK platform_render)
morvak_tests(test_platform_runner DIRS platform/runner LINK platform_runner)
morvak_tests(test_game DIRS core level player animals menu profile audio outreach
             LINK morvak_game ${MORVAK_PLATFORM_MODULES})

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
  # The command line itself.
  add_test(NAME app.help COMMAND morvak --help)
  set_tests_properties(app.help PROPERTIES PASS_REGULAR_EXPRESSION "Usage: morvak")
  add_test(NAME app.version COMMAND morvak --version)
  set_tests_properties(app.version PROPERTIES PASS_REGULAR_EXPRESSION "morvak ${PROJECT_VERSION}")
  add_test(NAME app.bad_option COMMAND morvak --fly)
  set_tests_properties(app.bad_option PROPERTIES WILL_FAIL TRUE)
  add_test(NAME app.missing_value COMMAND morvak --headless --seed)
  set_tests_properties(app.missing_value PROPERTIES WILL_FAIL TRUE)
endif()
