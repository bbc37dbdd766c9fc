# Warnings are errors-in-waiting: every target of ours builds with the same strict set.
add_library(vemox_warnings INTERFACE)
target_compile_options(vemox_warnings INTERFACE -Wall -Wextra -Wpedantic)

if(VEMOX_SANITIZE)
  add_compile_options(-fsanitize=${VEMOX_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${VEMOX_SANITIZE})
endif()

if(WIN32)
  # Unicode Win32 API throughout; one self-contained .exe per program.
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()
