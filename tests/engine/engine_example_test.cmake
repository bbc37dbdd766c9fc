# The engine example as the README shows it: the README holds the file verbatim, and the program, run on
# an example export, converts it into the folder and the same bytes into memory.
#   cmake -DREADME=... -DEXAMPLE_SOURCE=... -DEXAMPLE=... -DEXPORT=... -DWORK=... -P engine_example_test.cmake
file(READ "${README}" readme)
file(READ "${EXAMPLE_SOURCE}" example)
string(FIND "${readme}" "${example}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "README.md does not show ${EXAMPLE_SOURCE} as it stands")
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${EXAMPLE}" "${EXPORT}" "${WORK}" RESULT_VARIABLE status OUTPUT_VARIABLE output)
message(STATUS "${output}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the example exited with ${status}")
endif()
foreach(expected "created Zelvan-Shelf study 2024-03-14 P01 shelf.txt" "Converted"
                 "in memory: Zelvan-Shelf study 2024-03-14 P02 shelf.txt")
  string(FIND "${output}" "${expected}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the example did not print \"${expected}\"")
  endif()
endforeach()
file(GLOB written "${WORK}/*.txt")
list(LENGTH written count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "the example wrote ${count} files, expected 2")
endif()
