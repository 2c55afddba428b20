# The browser build's libraries. scripts/build-web builds SDL2 and its libraries into
# build/web/prefix from Debian's source packages; the header-only libraries are the native
# build's own (linked into the prefix), and Box2D's collision code is compiled here from its
# Debian source folder (TD_BOX2D_SOURCE).
set(TD_BOX2D_SOURCE "" CACHE PATH "Box2D's unpacked Debian source folder")
if(NOT IS_DIRECTORY "${TD_BOX2D_SOURCE}/src/collision")
  message(FATAL_ERROR "TD_BOX2D_SOURCE must name Box2D's source folder (scripts/build-web sets it)")
endif()

list(GET CMAKE_PREFIX_PATH 0 TD_WEB_PREFIX)
foreach(library nlohmann_json::nlohmann_json CLI11::CLI11 fmt::fmt)
  add_library(${library} INTERFACE IMPORTED)
  set_target_properties(${library} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${TD_WEB_PREFIX}/include")
endforeach()
# fmt compiled into each user, so that no library of it needs building for the browser.
set_target_properties(fmt::fmt PROPERTIES INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)
# Without threads: the browser build runs on the page's one thread.
add_library(Threads::Threads INTERFACE IMPORTED)

file(GLOB TD_BOX2D_SOURCES "${TD_BOX2D_SOURCE}/src/collision/*.cpp" "${TD_BOX2D_SOURCE}/src/common/*.cpp")
add_library(box2d STATIC ${TD_BOX2D_SOURCES})
target_include_directories(box2d SYSTEM PUBLIC "${TD_BOX2D_SOURCE}/include")
target_include_directories(box2d PRIVATE "${TD_BOX2D_SOURCE}/src")
add_library(box2d::box2d ALIAS box2d)

# The few C++20 library parts libc++ 13 lacks (web/shims), for this build only.
include_directories(BEFORE SYSTEM "${CMAKE_CURRENT_SOURCE_DIR}/web/shims")
# The game reports bad content by exceptions: the browser build catches them too.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The coroutine shim hands the compiler libc++ 13's experimental coroutine types, which it takes
# with a warning.
add_compile_options(-Wno-deprecated-experimental-coroutine)
