# The engine's modules and the game's subsystems, in dependency order: one line per
# library. A folder without sources yet is skipped.
morvak_module(platform_core DIRS src/platform/core src/platform/reflect)
morvak_module(platform_prefs DIRS src/platform/prefs DEPS platform_core)
# The scene module also holds the JSON content reader the other engine modules share.
morvak_module(platform_scene DIRS src/platform/scene DEPS platform_core LIBS nlohmann_json::nlohmann_json)
morvak_module(platform_physics DIRS src/platform/physics DEPS platform_core platform_scene LIBS morvak_bullet)
morvak_module(platform_nav DIRS src/platform/nav DEPS platform_core platform_scene platform_physics LIBS morvak_recast)
morvak_module(platform_input DIRS src/platform/input DEPS platform_core platform_scene)
morvak_module(platform_audio DIRS src/platform/audio DEPS platform_core platform_scene LIBS PkgConfig::SDL2_MIXER PkgConfig::SDL2 morvak_stb)
morvak_module(platform_ui DIRS src/platform/ui DEPS platform_core platform_scene platform_input platform_prefs)
morvak_module(platform_anim DIRS src/platform/anim DEPS platform_core platform_scene LIBS nlohmann_json::nlohmann_json)
morvak_module(platform_locomotion DIRS src/platform/locomotion DEPS platform_core platform_physics platform_anim platform_input)
morvak_module(platform_net DIRS src/platform/net DEPS platform_core platform_ui LIBS PkgConfig::CURL morvak_stb)
morvak_module(platform_ads DIRS src/platform/ads DEPS platform_core platform_ui)
morvak_module(platform_app DIRS src/platform/app DEPS platform_core)
# Cameras, lights, render settings and the procedural models: no GL, no SDL (game code uses
# them). The desktop backends below are left out of a build configured with MORVAK_DESKTOP=OFF.
morvak_module(platform_render DIRS src/platform/render DEPS platform_core platform_scene platform_physics platform_anim LIBS nlohmann_json::nlohmann_json morvak_stb)
if(MORVAK_DESKTOP)
  morvak_module(platform_window DIRS src/platform/window DEPS platform_core platform_render platform_ui platform_input LIBS PkgConfig::SDL2)
  morvak_module(platform_gl DIRS src/platform/gl DEPS platform_core platform_render platform_window platform_ui platform_physics platform_anim LIBS PkgConfig::GLES morvak_stb)
endif()
morvak_module(platform_runner DIRS src/platform/runner DEPS platform_core platform_prefs)

# Every engine module that exists, for the game and its tests; the game library itself
# depends on none of the desktop backends, which only the programs link.
set(MORVAK_PLATFORM_MODULES)
foreach(m platform_core platform_prefs platform_scene platform_physics platform_nav platform_input
          platform_audio platform_ui platform_anim platform_locomotion platform_net platform_ads
          platform_app platform_render platform_runner)
  if(TARGET ${m})
    list(APPEND MORVAK_PLATFORM_MODULES ${m})
  endif()
endforeach()
set(MORVAK_ENGINE_MODULES ${MORVAK_PLATFORM_MODULES})
foreach(m platform_window platform_gl)
  if(TARGET ${m})
    list(APPEND MORVAK_PLATFORM_MODULES ${m})
  endif()
endforeach()

# The game itself: one library over its subsystem folders.
morvak_module(morvak_game DIRS src/core src/level src/player src/animals src/menu src/profile src/audio src/outreach
              DEPS ${MORVAK_ENGINE_MODULES})

if(EXISTS ${PROJECT_SOURCE_DIR}/src/app/main.cpp)
  file(GLOB app_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/app/*.cpp)
  add_executable(morvak ${app_sources})
  target_include_directories(morvak PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(morvak PRIVATE MORVAK_SOURCE_ASSETS="${MORVAK_SOURCE_ASSETS}"
                                            MORVAK_VERSION="${PROJECT_VERSION}")
  morvak_link_whole(morvak ${MORVAK_PLATFORM_MODULES} morvak_game)
  if(EMSCRIPTEN)
    morvak_web_game(morvak)
  endif()
endif()
