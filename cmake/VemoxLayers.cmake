# What every layer of the engine is built with. The layers below the engine are object libraries: the
# engine library gathers their objects into one archive, the one a program links (vemox::engine).
# Inside this build the layers include each other from the source root ("reading/line_reader.h") and
# the public headers from include/ ("vemox/engine.h"); only the latter are the engine's interface.
add_library(vemox_layer INTERFACE)
target_include_directories(vemox_layer INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
target_compile_features(vemox_layer INTERFACE cxx_std_20)

# vemox_add_layer(NAME SOURCES... [USES LAYER...]): one layer of the engine.
function(vemox_add_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES")
  add_library(${name} OBJECT ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PUBLIC vemox_layer ${arg_USES} PRIVATE vemox_warnings)
  set_property(GLOBAL APPEND PROPERTY VEMOX_ENGINE_LAYERS ${name})
endfunction()
