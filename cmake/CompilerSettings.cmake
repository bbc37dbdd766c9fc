# Warnings are errors-in-waiting: every target of ours builds with the same strict set.
add_library(vemox_warnings INTERFACE)
target_compile_options(vemox_warnings INTERFACE -Wall -Wextra -Wpedantic)

# CI builds turn them into errors, so that a new warning cannot land unnoticed; by hand they stay
# warnings, so that a half-done change still builds.
option(VEMOX_WARNINGS_AS_ERRORS "Turn compiler warnings into errors (CI and release builds)" OFF)
if(VEMOX_WARNINGS_AS_ERRORS)
  target_compile_options(vemox_warnings INTERFACE -Werror)
endif()

if(VEMOX_SANITIZE)
  add_compile_options(-fsanitize=${VEMOX_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${VEMOX_SANITIZE})
endif()

# Release builds give the same bytes wherever they are built: no folder of the build machine ends up in
# the programs (__FILE__, debug info). The build folder lies inside the source folder, and the option
# given last takes precedence, so it comes second.
option(VEMOX_REPRODUCIBLE "Leave the build folders out of the programs (release builds)" OFF)
if(VEMOX_REPRODUCIBLE)
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
endif()

if(WIN32)
  # Unicode Win32 API throughout; one self-contained .exe per program.
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
  add_link_options(-static -static-libgcc -static-libstdc++)
  # The linker would stamp each .exe with the time of linking; nothing reads it, and it makes two builds
  # of the same sources differ.
  add_link_options(-Wl,--no-insert-timestamp)
endif()

include(Hardening)
