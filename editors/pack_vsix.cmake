# Packs the VS Code extension into a .vsix, as users install extensions: a
# copy of editors/vscode with the project's LICENSE and the extension's
# dependencies, packed by the pinned @vscode/vsce. Nothing is fetched here:
# the npm tools and the dependencies are installed beforehand (CTest's
# editors fixtures install them into the build folder).
# Usage: cmake -DNODE=... -DNPM=... -DVSCE=<vsce's script> -DSOURCE=<editors/vscode>
#              -DMODULES=<folder with the dependencies' node_modules> -DLICENSE=<file>
#              -DSTAGE=<scratch folder> -DOUTPUT=<file.vsix> -P pack_vsix.cmake
foreach(needed VSCE MODULES)
  if(NOT EXISTS ${${needed}})
    message(FATAL_ERROR "${${needed}} is missing: the npm tools and the extension's dependencies "
                        "are installed by the tests, 'ctest -L editors', which fetch them from the "
                        "npm registry")
  endif()
endforeach()

file(REMOVE_RECURSE ${STAGE})
file(COPY ${SOURCE}/ DESTINATION ${STAGE} PATTERN node_modules EXCLUDE)
file(COPY_FILE ${LICENSE} ${STAGE}/LICENSE.txt)
file(COPY ${MODULES} DESTINATION ${STAGE})
# vsce lists the dependencies with npm, which must be on the PATH.
get_filename_component(npmFolder ${NPM} DIRECTORY)
set(ENV{PATH} "${npmFolder}:$ENV{PATH}")
execute_process(
  COMMAND ${NODE} ${VSCE} package --allow-missing-repository --out ${OUTPUT}
  WORKING_DIRECTORY ${STAGE}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "vsce package failed (${result})")
endif()
