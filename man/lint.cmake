# Lints one manual page: mandoc at warning level (its exit status says) and groff
# with every warning on (it exits 0 on warnings, so anything it prints fails).
if(MANDOC)
  execute_process(COMMAND ${MANDOC} -T lint -W warning ${PAGE}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR out OR err)
    message(FATAL_ERROR "mandoc on ${PAGE}:\n${out}${err}")
  endif()
endif()
if(GROFF)
  execute_process(COMMAND ${GROFF} -ww -man -z ${PAGE}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR out OR err)
    message(FATAL_ERROR "groff on ${PAGE}:\n${out}${err}")
  endif()
endif()
# An installed page cannot point into the source tree: no path of its folders.
file(READ ${PAGE} text)
if(text MATCHES "\\.Pa +(docs|man|packaging|rezor|app|box)/")
  message(FATAL_ERROR "${PAGE} names a path of the source tree: ${CMAKE_MATCH_0}")
endif()
