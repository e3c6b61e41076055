# Fails on any warning mandoc or groff gives about the manual pages, style
# hints included; at least one of the two must be installed.
#   cmake -DMANDOC=... -DGROFF=... -DPAGES="a.1;b.5" -P lint_man_pages.cmake
if(NOT MANDOC AND NOT GROFF)
  message(FATAL_ERROR "neither mandoc nor groff is installed")
endif()
foreach(page IN LISTS PAGES)
  if(MANDOC)
    execute_process(COMMAND ${MANDOC} -T lint -W style ${page}
                    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR out OR err)
      message(FATAL_ERROR "mandoc on ${page}:\n${out}${err}")
    endif()
  endif()
  if(GROFF)
    execute_process(COMMAND ${GROFF} -ww -man -z ${page}
                    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR out OR err)
      message(FATAL_ERROR "groff on ${page}:\n${out}${err}")
    endif()
  endif()
endforeach()
