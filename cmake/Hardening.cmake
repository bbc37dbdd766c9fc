# How the Linux release program is hardened and linked. Both options are off by default, so that the
# test and sanitizer builds keep their own flags; the preset release-linux turns both on.

# The usual hardening of a Linux distribution's packages: checked string and memory calls, canaries in
# frames that hold arrays, probes that keep a large frame from jumping over the stack guard, marked
# branch targets and return paths, a read-only GOT bound at start-up, and a position-independent program.
option(VEMOX_HARDENING "Build with the hardening flags of a Linux distribution (release builds)" OFF)

# One file that runs on any x86-64 Linux: glibc, libstdc++ and libgcc are linked in, as static PIE, so
# that address randomisation still applies. This suits the program because it reaches no part of glibc
# that loads shared objects at run time: no user or host names (NSS), no dlopen, no locale but "C"
# (iconv and btowc are linked in by libstdc++'s locale code, but only named locales would ever make
# them load a converter). The linker warns when a static program uses one of those calls
# (getpwnam, getaddrinfo, dlopen ...); warnings fail the link, so that such a call cannot slip in.
option(VEMOX_STATIC_PIE "Link the programs fully statically, as static PIE (Linux release)" OFF)

if(WIN32 OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  if(VEMOX_HARDENING OR VEMOX_STATIC_PIE)
    message(FATAL_ERROR "VEMOX_HARDENING and VEMOX_STATIC_PIE are for Linux builds with g++ or clang++")
  endif()
  return()
endif()

if(VEMOX_HARDENING)
  # Level 3 also checks sizes known only at run time (g++ 12 and glibc 2.34 or newer); it needs an
  # optimised build, which a release is. A compiler that defines a level itself gives way to this one.
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3 -fstack-protector-strong -fstack-clash-protection
                      -fcf-protection=full)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_link_options(-Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)
  if(NOT VEMOX_STATIC_PIE)
    add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-pie>)
  endif()
endif()

if(VEMOX_STATIC_PIE)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-static-pie> -Wl,--fatal-warnings)
endif()
