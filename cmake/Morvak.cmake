# The module rules: morvak_module declares one module (a static library over folders of
# src/) and morvak_link links programs with modules. Included by the top CMakeLists.txt, and
# by the probe project of tests/structure, which plants what these rules refuse.

# Registration: component classes register themselves in the class registry from static
# initialisers, which the linker would drop from an archive nobody calls into. Every module
# is therefore linked whole, through CMake's WHOLE_ARCHIVE feature; a platform that does not
# define the feature (Emscripten's wasm-ld takes the same flags as GNU ld) gets it here.
if(NOT CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED)
  set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>"
                                             "LINKER:--no-whole-archive")
  set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
endif()

# Each module's headers are reached through include roots of its own under
# build/include/, made of links to the headers in src/:
#   include/<module>/           its public headers (everything not under an internal/ folder),
#                               seen by the module, by whatever depends on it and by its tests
#   include/<module>.internal/  its internal/ headers, seen by the module alone (and by its
#                               tests when morvak_tests names it under INTERNAL)
# There is no root over all of src/, so a file reaches only the headers of its own module and
# of the modules it depends on (directly or through them): an include of anything else, or of
# another module's internals, does not compile.
set(MORVAK_INCLUDE_ROOT ${PROJECT_BINARY_DIR}/include)

# Backends chosen by the build: a module's web/ folder holds the browser's own files, built
# only for the web; MORVAK_WEB_REPLACES (cmake/Web.cmake) names the desktop files they stand
# in for there.
macro(morvak_backend_sources var)
  if(EMSCRIPTEN)
    foreach(replaced IN LISTS MORVAK_WEB_REPLACES)
      list(FILTER ${var} EXCLUDE REGEX "/src/${replaced}$")
    endforeach()
  else()
    list(FILTER ${var} EXCLUDE REGEX "/web/[^/]*$")
  endif()
endmacro()

# morvak_module(NAME DIRS <folders> [DEPS <modules>] [LIBS <libraries>] [EXCLUDE <files>])
# One static library per folder, built from every .cpp below it (but the EXCLUDE ones, given
# relative to the project). A module depends only on modules declared before it: a later or
# unknown name in DEPS stops the configuration, so the modules form no loop. A module whose
# folders hold no sources yet is skipped, and so are dependencies on it.
function(morvak_module name)
  cmake_parse_arguments(M "" "" "DIRS;DEPS;LIBS;EXCLUDE" ${ARGN})
  get_property(declared GLOBAL PROPERTY MORVAK_MODULES)
  set(deps)
  foreach(dep IN LISTS M_DEPS)
    if(NOT dep IN_LIST declared)
      message(FATAL_ERROR "module ${name} depends on ${dep}, which is not declared before it: "
                          "a module depends only on modules declared above it")
    endif()
    if(TARGET ${dep})
      list(APPEND deps ${dep})
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY MORVAK_MODULES ${name})

  set(srcs)
  set(headers_all)
  set(public ${MORVAK_INCLUDE_ROOT}/${name})
  set(internal ${MORVAK_INCLUDE_ROOT}/${name}.internal)
  file(REMOVE_RECURSE ${public} ${internal})
  foreach(dir IN LISTS M_DIRS)
    file(GLOB_RECURSE dir_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND srcs ${dir_srcs})
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/src
         ${PROJECT_SOURCE_DIR}/${dir}/*.h)
    foreach(header IN LISTS headers)
      list(APPEND headers_all ${PROJECT_SOURCE_DIR}/src/${header})
      if(header MATCHES "(^|/)internal/")
        set(link ${internal}/${header})
      else()
        set(link ${public}/${header})
      endif()
      get_filename_component(link_dir ${link} DIRECTORY)
      file(MAKE_DIRECTORY ${link_dir})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${header} ${link} SYMBOLIC)
    endforeach()
  endforeach()
  foreach(file IN LISTS M_EXCLUDE)
    list(REMOVE_ITEM srcs ${PROJECT_SOURCE_DIR}/${file})
  endforeach()
  morvak_backend_sources(srcs)
  # A quoted include is found beside the including file first, so one that climbs out of its
  # folder ("../x/y.h") would pass by the include roots: it is refused here instead.
  foreach(file IN LISTS srcs headers_all)
    file(STRINGS ${file} climbing REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*\\.\\./")
    if(climbing)
      list(GET climbing 0 line)
      string(STRIP "${line}" line)
      message(FATAL_ERROR "${file}: ${line}: a module includes other modules' headers by "
                          "their path under src/ (\"platform/core/Log.h\"), never by \"../\"")
    endif()
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  file(MAKE_DIRECTORY ${public})
  target_include_directories(${name} PUBLIC ${public})
  if(EXISTS ${internal})
    target_include_directories(${name} PRIVATE ${internal})
  endif()
  target_compile_definitions(${name} PRIVATE MORVAK_SOURCE_ASSETS="${MORVAK_SOURCE_ASSETS}"
                                             MORVAK_INSTALLED_ASSETS="${MORVAK_INSTALLED_ASSETS}"
                                             MORVAK_VERSION="${PROJECT_VERSION}")
  foreach(dep IN LISTS deps)
    target_link_libraries(${name} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
  endforeach()
  target_link_libraries(${name} PUBLIC ${M_LIBS} Threads::Threads)
endfunction()

# morvak_link(TARGET <modules>): links a program with modules (and, through them, the modules
# they depend on), each whole, so that every registration is in; `morvak_game` stands for
# all of the game's modules. Call it once per program: the modules are named in the reverse
# of their declaration, dependents before what they depend on, which the linker needs and
# which keeps CMake from naming an archive twice (twice whole is every symbol defined twice).
function(morvak_link target)
  get_property(order GLOBAL PROPERTY MORVAK_MODULES)
  get_property(game GLOBAL PROPERTY MORVAK_GAME_MODULES)
  set(wanted)
  foreach(m IN LISTS ARGN)
    if(m STREQUAL "morvak_game")
      list(APPEND wanted ${game})
    elseif(m IN_LIST order)
      list(APPEND wanted ${m})
    else()
      message(FATAL_ERROR "morvak_link(${target}): ${m} is no module")
    endif()
  endforeach()
  list(REVERSE order)
  foreach(m IN LISTS order)
    if(m IN_LIST wanted AND TARGET ${m})
      target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${m}>")
    endif()
  endforeach()
endfunction()

