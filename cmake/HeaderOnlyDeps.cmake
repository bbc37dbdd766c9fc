# CLI11 and nlohmann-json are header-only Debian packages under /usr/include. The cross build must not
# see the rest of /usr/include (glibc headers), so both are exposed through a folder of links that
# holds only them.
set(_deps_dir ${PROJECT_BINARY_DIR}/header-only-deps)
file(MAKE_DIRECTORY ${_deps_dir})
foreach(_dir CLI nlohmann)
  if(NOT EXISTS /usr/include/${_dir})
    message(FATAL_ERROR "/usr/include/${_dir} is missing: run scripts/setup.sh")
  endif()
  if(NOT EXISTS ${_deps_dir}/${_dir})
    file(CREATE_LINK /usr/include/${_dir} ${_deps_dir}/${_dir} SYMBOLIC)
  endif()
endforeach()
add_library(vemox_header_only_deps INTERFACE)
target_include_directories(vemox_header_only_deps SYSTEM INTERFACE ${_deps_dir})
