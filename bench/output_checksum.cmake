# Converts a generated export and compares a digest of everything written with the digest recorded
# when the converters were first measured, so that speed work cannot change a single output byte.
#   cmake -DGENERATOR=... -DCONVERTER=... -DKIND=tsv-compact -DEXTENSION=.tsv -DSIZE_MB=8 -DSEED=20
#         -DWORK=<folder> -DEXPECTED_SOURCE=<sha256> -DEXPECTED=<sha256> -P output_checksum.cmake
# KIND names the export; FORMAT (KIND when not given) and GENERATOR_OPTIONS (words apart by spaces)
# are what the generator is asked for.
foreach(variable GENERATOR CONVERTER KIND EXTENSION SIZE_MB SEED WORK EXPECTED_SOURCE EXPECTED)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "output_checksum.cmake: ${variable} is not set")
  endif()
endforeach()

if(NOT DEFINED FORMAT)
  set(FORMAT ${KIND})
endif()
separate_arguments(generator_options UNIX_COMMAND "${GENERATOR_OPTIONS}")

set(source "${WORK}/${KIND}-${SIZE_MB}MiB-seed${SEED}${EXTENSION}")
set(output "${WORK}/${KIND}-output")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${GENERATOR}" ${FORMAT} ${SIZE_MB} ${SEED} "${source}" ${generator_options}
                RESULT_VARIABLE generated)
if(NOT generated EQUAL 0)
  message(FATAL_ERROR "generating ${source} failed: ${generated}")
endif()
file(SHA256 "${source}" source_digest)
if(NOT source_digest STREQUAL EXPECTED_SOURCE)
  message(FATAL_ERROR "the generator wrote another ${KIND} export than when the digests were recorded\n"
                      "expected ${EXPECTED_SOURCE}\nactual   ${source_digest}\n"
                      "(a change of the generator needs new digests: record them from the unchanged converters)")
endif()

file(REMOVE_RECURSE "${output}")
file(MAKE_DIRECTORY "${output}")
execute_process(COMMAND "${CONVERTER}" "${source}" "${output}" RESULT_VARIABLE converted OUTPUT_VARIABLE said)
if(NOT converted EQUAL 0)
  message(FATAL_ERROR "converting ${source} gave ${converted}: ${said}")
endif()
if(said MATCHES "^skipped: ")
  message("${said}")
  return()
endif()

# One line per output file, name and content digest, in name order; then the digest of those lines.
file(GLOB names LIST_DIRECTORIES false RELATIVE "${output}" "${output}/*")
list(SORT names)
set(manifest "")
foreach(name IN LISTS names)
  file(SHA256 "${output}/${name}" digest)
  string(APPEND manifest "${digest}  ${name}\n")
endforeach()
string(SHA256 actual "${manifest}")
list(LENGTH names count)
if(NOT actual STREQUAL EXPECTED)
  message(FATAL_ERROR "the outputs of ${KIND} changed\n"
                      "expected ${EXPECTED}\nactual   ${actual}\n${count} files:\n${manifest}")
endif()
message(STATUS "${KIND}: ${count} observation files, digest ${actual}")
file(REMOVE_RECURSE "${output}" "${source}")
