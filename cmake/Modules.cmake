# The engine's modules and the game's subsystems, in dependency order: one line per
# library. A folder without sources yet is skipped.
morvak_module(platform_core DIRS src/platform/core src/platform/reflect)
morvak_module(platform_prefs DIRS src/platform/prefs DEPS platform_core)
# The scene module also holds the JSON content reader the other engine modules share.
morvak_module(platform_scene DIRS src/platform/scene DEPS platform_core LIBS nlohmann_json::nlohmann_json)
morvak_module(platform_physics DIRS src/platform/physics DEPS platform_core platform_scene LIBS morvak_bullet)
morvak_module(platform_nav DIRS src/platform/nav DEPS platform_core platform_scene platform_physics LIBS morvak_recast)
morvak_module(platform_input DIRS src/platform/input DEPS platform_core platform_scene)
morvak_module(platform_audio DIRS src/platform/audio DEPS platform_core platform_scene LIBS morvak_mixer PkgConfig::SDL2 morvak_stb)
morvak_module(platform_ui DIRS src/platform/ui DEPS platform_core platform_scene platform_input platform_prefs)
morvak_module(platform_anim DIRS src/platform/anim DEPS platform_core platform_scene LIBS nlohmann_json::nlohmann_json)
morvak_module(platform_locomotion DIRS src/platform/locomotion DEPS platform_core platform_physics platform_anim platform_input)
morvak_module(platform_net DIRS src/platform/net DEPS platform_core platform_ui LIBS morvak_curl morvak_stb)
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

# The game: one module per folder, each over the engine modules it uses and the game modules
# declared above it.
morvak_module(game_core DIRS src/core DEPS platform_core platform_prefs platform_ui)
morvak_module(game_audio DIRS src/audio DEPS game_core platform_audio platform_scene platform_ui)
morvak_module(game_level DIRS src/level
              DEPS game_core game_audio platform_audio platform_input platform_prefs platform_render
                   platform_scene platform_ui)
morvak_module(game_animals DIRS src/animals
              DEPS game_core game_audio game_level platform_anim platform_nav platform_physics
                   platform_prefs platform_ui)
morvak_module(game_companions DIRS src/companions
              DEPS game_core game_level platform_anim platform_nav platform_physics platform_prefs)
morvak_module(game_player DIRS src/player
              DEPS game_core game_audio game_level game_animals game_companions platform_anim
                   platform_input platform_locomotion platform_physics platform_prefs platform_ui)
morvak_module(game_camera DIRS src/camera
              DEPS game_core game_level game_player platform_input platform_prefs platform_render)
morvak_module(game_desktop DIRS src/desktop DEPS game_level platform_input platform_ui)
morvak_module(game_outreach DIRS src/outreach
              DEPS game_core platform_ads platform_anim platform_app platform_net platform_prefs
                   platform_ui)
morvak_module(game_profile DIRS src/profile
              DEPS game_core game_audio platform_app platform_prefs platform_ui)
morvak_module(game_menu DIRS src/menu
              DEPS game_core game_audio game_outreach game_profile platform_app platform_audio
                   platform_input platform_prefs platform_ui)
set_property(GLOBAL PROPERTY MORVAK_GAME_MODULES
             game_core game_audio game_level game_animals game_companions game_player game_camera
             game_desktop game_outreach game_profile game_menu)
# The whole game, as `morvak_link` names it.
add_library(morvak_game INTERFACE)

# The program's own parts (the host of a run and the command line), shared by the game, the
# fixture program, the bot and their tests; main.cpp is the game's alone.
morvak_module(morvak_app DIRS src/app EXCLUDE src/app/main.cpp
              DEPS platform_core platform_prefs platform_scene platform_input platform_audio
                   platform_ui platform_app platform_render platform_runner)

if(EXISTS ${PROJECT_SOURCE_DIR}/src/app/main.cpp)
  add_executable(morvak ${PROJECT_SOURCE_DIR}/src/app/main.cpp)
  target_compile_definitions(morvak PRIVATE MORVAK_SOURCE_ASSETS="${MORVAK_SOURCE_ASSETS}"
                                            MORVAK_VERSION="${PROJECT_VERSION}")
  morvak_link(morvak morvak_app ${MORVAK_PLATFORM_MODULES} morvak_game)
  if(EMSCRIPTEN)
    morvak_web_game(morvak)
  endif()
endif()
