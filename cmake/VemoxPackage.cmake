# What `cmake --install` puts in place for programs that build on the engine: the library, its public
# headers (include/vemox/), a CMake package (find_package(vemox_convert) gives vemox::engine) with its
# version file, and a pkg-config file (vemox-convert.pc).
include(CMakePackageConfigHelpers)

set(VEMOX_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vemox_convert)

install(TARGETS vemox_engine EXPORT vemox_convert_targets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/vemox DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        COMPONENT development FILES_MATCHING PATTERN "*.h")
install(EXPORT vemox_convert_targets NAMESPACE vemox:: FILE vemox_convert-targets.cmake
        DESTINATION ${VEMOX_CMAKE_PACKAGE_DIR} COMPONENT development)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/package/vemox_convert-config.cmake.in
                              ${PROJECT_BINARY_DIR}/vemox_convert-config.cmake
                              INSTALL_DESTINATION ${VEMOX_CMAKE_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vemox_convert-config-version.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vemox_convert-config.cmake ${PROJECT_BINARY_DIR}/vemox_convert-config-version.cmake
        DESTINATION ${VEMOX_CMAKE_PACKAGE_DIR} COMPONENT development)

# pkg-config takes its paths from where the file is installed (the prefix may move: a package, a
# temporary prefix), reaching the prefix from its own folder.
file(RELATIVE_PATH VEMOX_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" VEMOX_PC_TO_PREFIX "${VEMOX_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/package/vemox-convert.pc.in ${PROJECT_BINARY_DIR}/vemox-convert.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vemox-convert.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT development)
