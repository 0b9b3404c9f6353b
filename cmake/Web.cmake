# The browser build (emscripten): the libraries scripts/web-libs built from Debian's source
# packages, the header-only ones from the system through a folder that holds only them (all of
# /usr/include would bring glibc's headers), and the flags the browser needs. No emscripten
# port is used: those are downloaded, and naming -lSDL2_mixer would pick one silently.
set(MORVAK_WEB_LIBS "" CACHE PATH "The libraries built for the web (scripts/web-libs prints it)")
if(NOT EXISTS "${MORVAK_WEB_LIBS}/lib/libSDL2.a")
  message(FATAL_ERROR "MORVAK_WEB_LIBS (${MORVAK_WEB_LIBS}) holds no libraries: build them with scripts/web-libs")
endif()
set(web_lib "${MORVAK_WEB_LIBS}/lib")

# Header-only libraries, each linked into a folder of its own.
set(web_include "${PROJECT_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${web_include}")
foreach(dir nlohmann stb)
  if(NOT EXISTS "${web_include}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${web_include}/${dir}" SYMBOLIC)
  endif()
endforeach()

# Exceptions: the JSON reader reports malformed content by throwing.
add_compile_options(-fexceptions)
# Coroutines come from <experimental/coroutine> in this libc++ (platform/core/Compat.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
# EM_ASM's JavaScript names its arguments $0, $1 ...
add_compile_options(-Wno-dollar-in-identifier-extension)
add_link_options(-fexceptions)

add_library(Threads::Threads INTERFACE IMPORTED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${web_include}")

add_library(morvak_bullet INTERFACE)
target_include_directories(morvak_bullet SYSTEM INTERFACE "${MORVAK_WEB_LIBS}/include/bullet")
target_link_libraries(morvak_bullet INTERFACE "${web_lib}/libBulletDynamics.a"
                      "${web_lib}/libBulletCollision.a" "${web_lib}/libLinearMath.a")
add_library(morvak_recast INTERFACE)
target_include_directories(morvak_recast SYSTEM INTERFACE "${MORVAK_WEB_LIBS}/include/recastnavigation")
target_link_libraries(morvak_recast INTERFACE "${web_lib}/libDetourCrowd.a" "${web_lib}/libDetour.a"
                      "${web_lib}/libRecast.a")

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE "${MORVAK_WEB_LIBS}/include/SDL2")
target_link_libraries(PkgConfig::SDL2 INTERFACE "${web_lib}/libSDL2.a")
add_library(PkgConfig::SDL2_MIXER INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2_MIXER SYSTEM INTERFACE "${MORVAK_WEB_LIBS}/include/SDL2")
target_link_libraries(PkgConfig::SDL2_MIXER INTERFACE "${web_lib}/libSDL2_mixer.a" "${web_lib}/libSDL2.a")
# WebGL 2 is OpenGL ES 3.0: emscripten's own GL library.
add_library(PkgConfig::GLES INTERFACE IMPORTED)
target_link_options(PkgConfig::GLES INTERFACE "SHELL:-s MAX_WEBGL_VERSION=2" "SHELL:-s MIN_WEBGL_VERSION=2")
# Web requests go through the browser's Fetch (the net module's web backend).
add_library(PkgConfig::CURL INTERFACE IMPORTED)

# stb: the implementations the game uses, compiled here (Debian ships them built for the
# desktop only). stb_vorbis is left to SDL2_mixer, which carries and exports its own.
add_library(morvak_stb STATIC "${PROJECT_SOURCE_DIR}/cmake/web/stb.c")
target_include_directories(morvak_stb SYSTEM PUBLIC "${web_include}/stb")
target_compile_options(morvak_stb PRIVATE -w)

# The browser's own backends stand in for these desktop files.
set(MORVAK_WEB_REPLACES
    platform/net/WebTransport.cpp
    platform/app/FrameLoop.cpp
    platform/app/Opener.cpp
    platform/prefs/StoreFolder.cpp
    platform/core/Tasks.cpp
    platform/window/FingerInjection.cpp)

# Test programs run under node; emscripten's default emulator passes an option Node 20 refuses,
# and node's own fetch would take the place of emscripten's file loading.
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-experimental-fetch)

# GoogleTest from Debian's sources (/usr/src/googletest), for the unit tests run under node.
macro(morvak_web_gtest)
  if(MORVAK_WEB_TESTS)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest "${PROJECT_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
    foreach(t gtest gmock gtest_main)
      target_compile_options(${t} PRIVATE -w)
      if(NOT TARGET GTest::${t})
        add_library(GTest::${t} ALIAS ${t})
      endif()
    endforeach()
  endif()
endmacro()

# The game's page loads morvak.js, which loads morvak.wasm and morvak.data (the assets).
function(morvak_web_game target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    "SHELL:-s ALLOW_MEMORY_GROWTH=1"
    "SHELL:-s INITIAL_MEMORY=67108864"
    "SHELL:-s TOTAL_STACK=1048576"
    "SHELL:-s ENVIRONMENT=web"
    "SHELL:-s MODULARIZE=0"
    "SHELL:-s EXIT_RUNTIME=0"
    "SHELL:-s EXPORTED_RUNTIME_METHODS=['callMain','FS','IDBFS']"
    "SHELL:-s EXPORTED_FUNCTIONS=['_main','_malloc','_free']"
    # SDL2_mixer's audio needs these JavaScript helpers (a file: '$' names and shells).
    "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/cmake/web/library_funcs.json"
    "SHELL:-s INVOKE_RUN=0"
    -lidbfs.js
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
    # The UI font, where the desktop finds it (Debian's fonts-dejavu-core).
    "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    "SHELL:--exclude-file *.py")
endfunction()
