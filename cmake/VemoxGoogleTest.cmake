# GoogleTest, and how test programs are built.

# Test code is built for a short build: several files to a compilation, lightly optimised and without
# debug information. The code under test keeps the build's own flags (under a sanitizer, the test code is
# not optimised: that build is the slow one, and its tests the quick part).
function(vemox_test_program target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  if(VEMOX_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  elseif(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
    target_compile_options(${target} PRIVATE -O1 -g0)
    if(EMSCRIPTEN)
      target_link_options(${target} PRIVATE -O1)  # the link's optimisation passes cost more than the tests
    endif()
  endif()
endfunction()

# A native build links the libraries that Debian installs ready-built (compiling them costs
# half a minute per build); a cross build (Windows, WebAssembly) builds them from the sources that Debian
# installs beside them. Their options are set as plain variables of this project's scope (policy
# CMP0077), so nothing of them lands in a cache, ours or a consumer's.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(GTest CONFIG QUIET)
  if(TARGET GTest::gtest_main AND TARGET GTest::gmock)
    include(GoogleTest)
    return()
  endif()
endif()
set(VEMOX_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree")
if(NOT EXISTS ${VEMOX_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found at ${VEMOX_GOOGLETEST_SOURCE}: run scripts/setup.sh")
endif()
set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
set(INSTALL_GTEST OFF)
set(BUILD_GMOCK ON)
set(gtest_force_shared_crt ON)
add_subdirectory(${VEMOX_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
include(GoogleTest)
# Built for a short build, like the test code.
foreach(target gtest gtest_main gmock gmock_main)
  target_compile_options(${target} PRIVATE -O1 -g0)
endforeach()
