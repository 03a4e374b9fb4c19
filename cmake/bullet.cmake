# Bullet for the desktop build: compiled here as one static library from Debian's source
# package (scripts/fetch-bullet). Debian's shared library is built -O2 with -fPIC, so its
# calls into itself go through the PLT and are not inlined. This one keeps Debian's
# floating-point behaviour (float, no fast-math, the x86-64 baseline), and so every race.
#
# Defines the target korvane_bullet. KORVANE_SYSTEM_BULLET=ON links Debian's libbullet
# instead (the sanitizer and fuzz builds, which keep Bullet uninstrumented); so does a
# machine where the source cannot be fetched.
option(KORVANE_SYSTEM_BULLET "Link the system libbullet instead of building Bullet from Debian's source" OFF)
set(KORVANE_DEPS_DIR "${CMAKE_SOURCE_DIR}/build/deps" CACHE PATH "Where fetched sources are kept")

if(NOT KORVANE_SYSTEM_BULLET)
  execute_process(COMMAND "${CMAKE_SOURCE_DIR}/scripts/fetch-bullet" "${KORVANE_DEPS_DIR}"
                  OUTPUT_VARIABLE bullet_src OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE fetched)
  if(NOT fetched EQUAL 0 OR NOT EXISTS "${bullet_src}/btBulletDynamicsCommon.h")
    message(WARNING "Bullet: Debian's bullet source could not be fetched; linking the system libbullet "
                    "instead (slower, the same races); configure again once online to build it")
    set(KORVANE_SYSTEM_BULLET ON)
  endif()
endif()

if(KORVANE_SYSTEM_BULLET)
  pkg_check_modules(BULLET REQUIRED bullet)
  add_library(korvane_bullet INTERFACE)
  # Bullet's headers warn, so they are system headers.
  target_include_directories(korvane_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
  target_link_directories(korvane_bullet INTERFACE ${BULLET_LIBRARY_DIRS})
  target_link_libraries(korvane_bullet INTERFACE BulletDynamics BulletCollision LinearMath)
  return()
endif()

message(STATUS "Bullet: built from ${bullet_src}")
# The one-file-per-library sources Bullet ships build in a fraction of the time.
add_library(korvane_bullet STATIC
  "${bullet_src}/btLinearMathAll.cpp" "${bullet_src}/btBulletCollisionAll.cpp" "${bullet_src}/btBulletDynamicsAll.cpp")
target_include_directories(korvane_bullet SYSTEM PUBLIC "${bullet_src}")
# The language Debian compiles it in.
set_target_properties(korvane_bullet PROPERTIES CXX_STANDARD 17)
# Its own warnings are not ours to fix. -O3 in every build type: fewer instructions per race
# than -O2. Without errno, sqrt is the one instruction with no call behind it; the results
# are the same bits. LTO with the engine was tried and left out: it stops inlining Bullet's
# small vector and transform helpers, and the race takes more instructions.
target_compile_options(korvane_bullet PRIVATE -w -O3 -fno-math-errno)
