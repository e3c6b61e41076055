# Writes the self-contained playground page: the template with the style, the
# examples, the compiler module and the scripts inlined.
#   cmake -DSOURCE_DIR=web -DMODULE=vetrasc.js -DEXAMPLES="a.txt;b.txt" -DOUTPUT=index.html -P assemble_page.cmake
cmake_minimum_required(VERSION 3.25)

# Script text inside <script>: "</script" would end the element early and
# "<!--" would change how the rest is read; both mean the same to JavaScript
# with the backslash.
function(read_script path out)
  file(READ ${path} text)
  string(REGEX REPLACE "</([sS][cC][rR][iI][pP][tT])" "<\\\\/\\1" text "${text}")
  string(REPLACE "<!--" "<\\!--" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A JSON string; "<" is written \u003c so that no text can end the element.
function(json_string text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  string(REPLACE "<" "\\u003c" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

set(examples "")
foreach(example IN LISTS EXAMPLES)
  get_filename_component(name ${example} NAME)
  file(READ ${example} text)
  json_string("${name}" key)
  json_string("${text}" value)
  if(examples)
    string(APPEND examples ",\n")
  endif()
  string(APPEND examples "${key}: ${value}")
endforeach()

file(READ ${SOURCE_DIR}/index.html page)
file(READ ${SOURCE_DIR}/playground.css style)
read_script(${MODULE} module)
read_script(${SOURCE_DIR}/worker.js worker)
read_script(${SOURCE_DIR}/editor.js editor)
read_script(${SOURCE_DIR}/preview.js preview)
read_script(${SOURCE_DIR}/playground.js playground)
string(REPLACE "/*@STYLE@*/" "${style}" page "${page}")
string(REPLACE "/*@EXAMPLES@*/" "{${examples}}" page "${page}")
string(REPLACE "//@MODULE@" "${module}" page "${page}")
string(REPLACE "//@WORKER@" "${worker}" page "${page}")
string(REPLACE "//@PLAYGROUND@" "${editor}\n${preview}\n${playground}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
