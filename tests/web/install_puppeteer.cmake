# Installs what the browser tests need from the npm registry (package.json
# beside this script) into DIR, unless it is there already. A test fixture
# runs it, so nothing is fetched when configuring or building.
#   cmake -DDIR=build/web/npm -P install_puppeteer.cmake
cmake_minimum_required(VERSION 3.25)

if(EXISTS ${DIR}/node_modules/puppeteer-core/package.json)
  return()
endif()
file(COPY ${CMAKE_CURRENT_LIST_DIR}/package.json DESTINATION ${DIR})
execute_process(COMMAND npm install --no-audit --no-fund --no-package-lock
                WORKING_DIRECTORY ${DIR} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "npm could not install puppeteer-core into ${DIR}")
endif()
