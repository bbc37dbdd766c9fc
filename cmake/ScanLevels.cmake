# vemox_scan_levels(OUT): the names of the scan levels, as their kernels declare them (scan/kernels/*.h,
# `kLevel{"name", ...}`), so that the tests and benchmarks that run once per level follow the kernels.
# Only the levels of the target's architecture, as the kernel's intrinsics header tells (a WebAssembly
# kernel in the browser build, x86 kernels elsewhere); a level the processor running them lacks is
# skipped there.
function(vemox_scan_levels out)
  file(GLOB kernels ${PROJECT_SOURCE_DIR}/scan/kernels/*.h)
  set(levels "")
  foreach(kernel IN LISTS kernels)
    file(STRINGS ${kernel} intrinsics REGEX "#include <(wasm_simd128|[a-z]*intrin)\\.h>")
    if((intrinsics MATCHES "wasm_simd128" AND NOT EMSCRIPTEN) OR (intrinsics MATCHES "intrin\\.h" AND EMSCRIPTEN))
      continue()
    endif()
    file(STRINGS ${kernel} declaration REGEX "kLevel\\{\"[a-z0-9]+\"")
    string(REGEX MATCH "kLevel\\{\"([a-z0-9]+)\"" _ "${declaration}")
    if(CMAKE_MATCH_1)
      list(APPEND levels ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out} ${levels} PARENT_SCOPE)
endfunction()
