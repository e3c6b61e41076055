# The library's parts: each folder is one static library with the parts it
# really depends on, and names the headers that others may include. All parts
# are installed together as one libvetrasc.a (api/CMakeLists.txt).

# vetrasc_add_part(NAME SOURCES file... [DEPENDS part...] [INTERFACE header...])
# defines vetrasc_NAME from the sources in this folder. INTERFACE lists the
# headers of the folder that other folders may include; the layering test
# holds every folder to its dependencies and those headers.
function(vetrasc_add_part name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEPENDS;INTERFACE")
  set(target vetrasc_${name})
  add_library(${target} STATIC ${arg_SOURCES})
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>)
  list(TRANSFORM arg_DEPENDS PREPEND vetrasc_)
  target_link_libraries(${target} PUBLIC ${arg_DEPENDS})
  # The same objects go into the installed archive, which a shared library
  # may be built from.
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON
                                             VETRASC_INTERFACE_HEADERS "${arg_INTERFACE}")
  set_property(GLOBAL APPEND PROPERTY VETRASC_PARTS ${name})
endfunction()

# Writes FILE for the layering test: for each folder whose target this build
# has, the folders it may include from (the parts and helper libraries it
# links, directly or not) and each part's interface headers.
function(vetrasc_write_layering file)
  set(folders ${ARGN})
  set(content "")
  foreach(entry IN LISTS folders)
    string(REPLACE "=" ";" pair ${entry})
    list(GET pair 0 folder)
    list(GET pair 1 target)
    if(NOT TARGET ${target})
      continue()
    endif()
    set(reachable)
    set(pending ${target})
    while(pending)
      list(POP_FRONT pending current)
      get_target_property(links ${current} LINK_LIBRARIES)
      foreach(link IN LISTS links)
        if(TARGET ${link} AND NOT link IN_LIST reachable AND link MATCHES "^vetrasc_")
          list(APPEND reachable ${link})
          list(APPEND pending ${link})
        endif()
      endforeach()
    endwhile()
    set(allowed)
    foreach(other IN LISTS folders)
      string(REPLACE "=" ";" otherPair ${other})
      list(GET otherPair 0 otherFolder)
      list(GET otherPair 1 otherTarget)
      if(otherTarget IN_LIST reachable)
        list(APPEND allowed ${otherFolder})
      endif()
    endforeach()
    string(APPEND content "set(folder_${folder} \"${allowed}\")\n")
    list(APPEND checked ${folder})
    get_target_property(headers ${target} VETRASC_INTERFACE_HEADERS)
    if(headers)
      string(APPEND content "set(interface_${folder} \"${headers}\")\n")
    endif()
  endforeach()
  string(APPEND content "set(folders \"${checked}\")\n")
  file(GENERATE OUTPUT ${file} CONTENT "${content}")
endfunction()
