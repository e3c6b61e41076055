# The companion programs write and read JSON through nlohmann/json, looked for
# once for all of them and for the tests that drive them. The tool and the
# library need nothing of it.
find_package(nlohmann_json 3 QUIET GLOBAL)

# Sets `found` in the caller to whether `program` can be built here. Without
# nlohmann/json the program is left out with a message, or configuring stops
# when VETRASC_REQUIRE_TOOLS asks for every program.
function(vetrasc_find_json program found)
  if(NOT nlohmann_json_FOUND)
    if(VETRASC_REQUIRE_TOOLS)
      message(FATAL_ERROR "${program} needs nlohmann/json (Debian: nlohmann-json3-dev)")
    endif()
    message(STATUS "nlohmann/json not found: ${program} is left out")
  endif()
  set(${found} ${nlohmann_json_FOUND} PARENT_SCOPE)
endfunction()
