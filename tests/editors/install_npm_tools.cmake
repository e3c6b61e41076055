# Installs the pinned npm test tools into DESTINATION unless the same lock file
# is installed there already. npm ci checks every package against the lock
# file's integrity hashes and runs no install scripts.
# Usage: cmake -DNPM=... -DSOURCE=<folder with package.json> -DDESTINATION=... -P install_npm_tools.cmake
set(lock ${SOURCE}/package-lock.json)
set(installed ${DESTINATION}/installed-package-lock.json)
if(EXISTS ${installed})
  file(SHA256 ${lock} want)
  file(SHA256 ${installed} have)
  if(want STREQUAL have)
    message(STATUS "npm test tools are up to date in ${DESTINATION}")
    return()
  endif()
endif()

file(MAKE_DIRECTORY ${DESTINATION})
file(COPY ${SOURCE}/package.json ${lock} DESTINATION ${DESTINATION})
execute_process(
  COMMAND ${NPM} ci --prefix ${DESTINATION} --ignore-scripts --no-audit --no-fund
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "npm ci failed (${result}): the npm registry must be reachable")
endif()
file(COPY_FILE ${lock} ${installed})
