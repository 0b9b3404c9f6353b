# The module rules at work: each test plants one thing they refuse and checks the refusal.
#   structure.include_loop       a level file including the player's header: the level sits
#                                below the player, so the header is not found
#   structure.include_internal   a level file including the internals of an engine module it
#                                depends on: only that module sees them
#   structure.probe_loop         two modules declaring each other as dependencies: the
#                                configuration stops (tests/structure/probe)
#   structure.probe_climb        an include by "../": the configuration stops
#   structure.probe_none         the same probe project without a plant configures
set(structure_dir ${PROJECT_BINARY_DIR}/structure)
file(GENERATE OUTPUT ${structure_dir}/game_level.includes
     CONTENT "$<TARGET_PROPERTY:game_level,INCLUDE_DIRECTORIES>")
set(plant ${PROJECT_SOURCE_DIR}/tests/structure/plant-include)
add_test(NAME structure.include_loop
         COMMAND ${plant} ${CMAKE_CXX_COMPILER} ${structure_dir}/game_level.includes
                 level/MorvakGameManager.h player/MorvakController.h)
add_test(NAME structure.include_internal
         COMMAND ${plant} ${CMAKE_CXX_COMPILER} ${structure_dir}/game_level.includes
                 platform/render/RenderSettings.h platform/render/internal/LookFile.h)

set(probe ${PROJECT_SOURCE_DIR}/tests/structure/probe)
foreach(plant_kind none loop climb)
  set(test_name structure.probe_${plant_kind})
  add_test(NAME ${test_name}
           COMMAND sh -c "rm -rf \"$1\" && \"$2\" -S \"$3\" -B \"$1\" -DMORVAK_CMAKE_DIR=\"$4\" -DPLANT=$5 2>&1; echo \"exit=$?\""
                   probe ${structure_dir}/probe-${plant_kind} ${CMAKE_COMMAND} ${probe}
                   ${PROJECT_SOURCE_DIR}/cmake ${plant_kind})
endforeach()
set_tests_properties(structure.probe_none PROPERTIES PASS_REGULAR_EXPRESSION "exit=0")
set_tests_properties(structure.probe_loop PROPERTIES PASS_REGULAR_EXPRESSION
  "module probe_low depends on probe_high.*not declared.*exit=1")
# CMake wraps its message at a width, so the words may be split over lines wherever the
# clone's path puts them.
set_tests_properties(structure.probe_climb PROPERTIES PASS_REGULAR_EXPRESSION
  "Climber.cpp:.*include[ \n]+\"\\.\\./low/Low.h\".*never[ \n]+by.*exit=1")
