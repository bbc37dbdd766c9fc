# GoogleTest is built from the sources that Debian installs, so that the cross build has it too. Its
# options are set as plain variables of this project's scope (policy CMP0077), so nothing of them lands
# in a cache, ours or a consumer's.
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
