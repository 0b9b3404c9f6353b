# The engine's unit tests built for wasm, run under node (scripts/web --test): the same test
# files as the desktop's, where they apply. Left out: the store's (Linux file-system calls),
# the net module's and the game's (a local cpp-httplib server), and the desktop window's.
if(NOT MORVAK_WEB_TESTS)
  return()
endif()
set(web_tests)
macro(morvak_web_tests name)
  morvak_tests(${name} ${ARGN})
  if(TARGET ${name})
    set_target_properties(${name} PROPERTIES SUFFIX ".js")
    # The real file system (fixtures, assets) through node, and an exit code at the end.
    target_link_options(${name} PRIVATE "SHELL:-s NODERAWFS=1" "SHELL:-s ENVIRONMENT=node"
                        "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s EXIT_RUNTIME=1"
                        "SHELL:-s TOTAL_STACK=4194304")
    list(APPEND web_tests ${name})
  endif()
endmacro()
morvak_web_tests(test_platform_core DIRS platform/core platform/reflect LINK platform_core
                 INTERNAL platform_core)
morvak_web_tests(test_platform_scene DIRS platform/scene LINK platform_scene)
morvak_web_tests(test_platform_physics DIRS platform/physics LINK platform_physics
                 INTERNAL platform_physics)
morvak_web_tests(test_platform_nav DIRS platform/nav LINK platform_nav platform_physics)
morvak_web_tests(test_platform_anim DIRS platform/anim LINK platform_anim)
morvak_web_tests(test_platform_input DIRS platform/input LINK platform_input)
morvak_web_tests(test_platform_locomotion DIRS platform/locomotion LINK platform_locomotion)
morvak_web_tests(test_platform_ui DIRS platform/ui LINK platform_ui)
morvak_web_tests(test_platform_ads DIRS platform/ads LINK platform_ads)
morvak_web_tests(test_platform_render DIRS platform/render LINK platform_render
                 INTERNAL platform_render)
morvak_web_tests(test_platform_runner DIRS platform/runner LINK platform_runner)
morvak_web_tests(test_app DIRS app LINK morvak_app)
add_custom_target(web_tests DEPENDS ${web_tests})
