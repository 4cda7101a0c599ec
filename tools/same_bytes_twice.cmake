# Runs a generator twice into two fresh directories and compares every file:
# the game's artwork, icons and sounds must be the same bytes on every run.
#   -DGENERATOR=program -DWORK=scratch dir -DCOUNT=files expected
#   -DALSO=name  (optional: a second argument, a file of that name in the
#                 output directory, as icongen takes for its window icon)
file(REMOVE_RECURSE ${WORK})
foreach(run a b)
  set(args ${WORK}/${run})
  if(ALSO)
    list(APPEND args ${WORK}/${run}/${ALSO})
  endif()
  execute_process(COMMAND ${GENERATOR} ${args} RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${GENERATOR} run ${run} failed: ${rc}")
  endif()
endforeach()
file(GLOB_RECURSE files RELATIVE ${WORK}/a ${WORK}/a/*)
list(LENGTH files count)
if(NOT count EQUAL ${COUNT})
  message(FATAL_ERROR "expected ${COUNT} files, got ${count}: ${files}")
endif()
foreach(f ${files})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/a/${f} ${WORK}/b/${f}
    RESULT_VARIABLE diff)
  if(NOT diff EQUAL 0)
    message(FATAL_ERROR "${f} differs between two runs")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
