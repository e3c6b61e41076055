# The companion programs write and read JSON through nlohmann/json, looked for
# once for all of them and for the tests that drive them. The tool and the
# library need nothing of it.
find_package(nlohmann_json 3 QUIET GLOBAL)

# Sets `found` in the caller to whether `program` can be built here. Without
# nlohmann/json the program is left out, and vetrasc_report_left_out names it,
# or configuring stops when VETRASC_REQUIRE_TOOLS asks for every program.
function(vetrasc_find_json program found)
  if(NOT nlohmann_json_FOUND)
    if(VETRASC_REQUIRE_TOOLS)
      message(FATAL_ERROR "${program} needs nlohmann/json (Debian: nlohmann-json3-dev)")
    endif()
    set_property(GLOBAL APPEND PROPERTY _vetrasc_left_out ${program})
  endif()
  set(${found} ${nlohmann_json_FOUND} PARENT_SCOPE)
endfunction()

# Prints one line naming every program left out for want of nlohmann/json,
# and the Debian package that brings it; nothing when none was.
function(vetrasc_report_left_out)
  get_property(programs GLOBAL PROPERTY _vetrasc_left_out)
  if(programs)
    list(JOIN programs ", " names)
    message(STATUS "Left out, as nlohmann/json is not found (Debian: nlohmann-json3-dev): "
                   "${names}")
  endif()
endfunction()
