# The module rules at work: each test plants one thing they refuse and checks the refusal.
# A planted include is compiled with a module's own include roots, beside an allowed include
# that must compile (tests/structure/plant-include):
#   structure.include_loop        the level including the player's header: the level sits
#                                 below the player, so the header is not there
#   structure.include_internal    the level including the internals of an engine module it
#                                 depends on (the scene's builder)
#   structure.engine_internal     one engine module including another's internals
# The probe project (tests/structure/probe) is configured with one plant each:
#   structure.probe_loop          two modules declaring each other as dependencies
#   structure.probe_climb         an include by "../"
#   structure.probe_none          no plant: it configures
set(structure_dir ${PROJECT_BINARY_DIR}/structure)
set(plant ${PROJECT_SOURCE_DIR}/tests/structure/plant-include)
set(structure_modules)
# name | module | allowed include | forbidden include
set(structure_cases
    "include_loop|game_level|level/MorvakGameManager.h|player/MorvakController.h"
    "include_internal|game_level|platform/scene/SceneLoader.h|platform/scene/internal/SceneBuilder.h"
    "engine_internal|platform_ui|platform/scene/Template.h|platform/scene/internal/SceneDocument.h")
foreach(entry IN LISTS structure_cases)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 case_name)
  list(GET fields 1 module)
  list(GET fields 2 allowed)
  list(GET fields 3 forbidden)
  if(NOT module IN_LIST structure_modules)
    list(APPEND structure_modules ${module})
    file(GENERATE OUTPUT ${structure_dir}/${module}.includes
         CONTENT "$<TARGET_PROPERTY:${module},INCLUDE_DIRECTORIES>")
  endif()
  add_test(NAME structure.${case_name}
           COMMAND ${plant} ${CMAKE_CXX_COMPILER} ${structure_dir}/${module}.includes
                   ${allowed} ${forbidden})
endforeach()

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
