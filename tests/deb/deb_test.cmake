# Packs BUILD_DIR with CPack's DEB generator into WORK_DIR, then checks the
# package: its name and control fields, that it holds exactly what
# `cmake --install` installs (the programs, manual pages, headers, libraries
# and CMake package among it), and, unpacked with dpkg-deb -x, that its
# vetrasc compiles an example and its CMake package builds an asset project.
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DWORK_DIR=... -DGENERATOR=... -DVERSION=...
#         -DLIBDIR=... -DINCLUDEDIR=... -DCPACK=... -DDPKG_DEB=... -P deb_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/run_command.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
run(${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}/package)

run(dpkg --print-architecture)
string(STRIP "${output}" architecture)
set(deb ${WORK_DIR}/package/vetrasc_${VERSION}_${architecture}.deb)
if(NOT EXISTS ${deb})
  file(GLOB made ${WORK_DIR}/package/*.deb)
  message(FATAL_ERROR "no ${deb}; CPack made: ${made}")
endif()

run(${DPKG_DEB} --info ${deb})
set(info "${output}")
foreach(field "Package: vetrasc" "Version: ${VERSION}" "Architecture: ${architecture}"
        "Maintainer: The Vetrasc authors" "Section: devel"
        "Description: compiler for texture-coordinate scripts")
  if(NOT info MATCHES "\n ${field}\n")
    message(FATAL_ERROR "no \"${field}\" in the package's control fields:\n${info}")
  endif()
endforeach()
if(info MATCHES "Homepage:")
  message(FATAL_ERROR "the package names a homepage:\n${info}")
endif()

# The package's files against those of an install into an empty prefix.
run(${DPKG_DEB} --contents ${deb})
string(REGEX MATCHALL "\\./usr/[^\n]*[^/\n]\n" packed "${output}")
list(TRANSFORM packed REPLACE "^\\./usr/([^\n]*)\n$" "\\1")
list(FILTER packed EXCLUDE REGEX " -> ")  # symbolic links, if any
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/installed)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${WORK_DIR}/installed
     ${WORK_DIR}/installed/*)
list(SORT packed)
list(SORT installed)
if(NOT packed STREQUAL installed)
  message(FATAL_ERROR "the package holds:\n${packed}\ncmake --install installs:\n${installed}")
endif()
file(GLOB headers RELATIVE ${SOURCE_DIR}/include ${SOURCE_DIR}/include/vetrasc/*.h)
list(TRANSFORM headers PREPEND ${INCLUDEDIR}/)
file(GLOB pages RELATIVE ${SOURCE_DIR}/man ${SOURCE_DIR}/man/*.[1-9])
list(TRANSFORM pages REPLACE "^(.*)\\.([1-9])$" "share/man/man\\2/\\1.\\2")
foreach(file bin/vetrasc ${headers} ${pages} ${LIBDIR}/libvetrasc.a
        ${LIBDIR}/libvetrasc_runtime.a
        ${LIBDIR}/cmake/Vetrasc/VetrascConfig.cmake ${LIBDIR}/cmake/Vetrasc/VetrascScripts.cmake
        share/doc/vetrasc/copyright)
  if(NOT file IN_LIST packed)
    message(FATAL_ERROR "the package lacks ${file}:\n${packed}")
  endif()
endforeach()

set(root ${WORK_DIR}/root)
run(${DPKG_DEB} -x ${deb} ${root})
run(${CMAKE_COMMAND} -E compare_files ${SOURCE_DIR}/LICENSE ${root}/usr/share/doc/vetrasc/copyright)

# The unpacked tool writes what the build tree's tool writes.
function(compile_example tool result)
  file(REMOVE_RECURSE ${WORK_DIR}/run)
  file(COPY ${SOURCE_DIR}/examples/water.txt DESTINATION ${WORK_DIR}/run)
  expect_output("${CMAKE_COMMAND};-E;chdir;${WORK_DIR}/run;${tool};/file;water.txt"
                "water.txt successfully compiled.\n")
  file(SHA256 ${WORK_DIR}/run/water.kvb hash)
  set(${result} ${hash} PARENT_SCOPE)
endfunction()
compile_example(${root}/usr/bin/vetrasc packaged)
compile_example(${BUILD_DIR}/vetrasc built)
if(NOT packaged STREQUAL built)
  message(FATAL_ERROR "the packaged vetrasc compiles water.txt to other bytes")
endif()

# The unpacked CMake package, in a project with no language.
set(assets ${WORK_DIR}/assets)
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/add_scripts/project -B ${assets} -G ${GENERATOR}
    -DVetrasc_DIR=${root}/usr/${LIBDIR}/cmake/Vetrasc)
run(${CMAKE_COMMAND} --build ${assets})
file(SHA256 ${assets}/water.kvb from_assets)
if(NOT from_assets STREQUAL built)
  message(FATAL_ERROR "the asset build with the packaged helper wrote another water.kvb")
endif()
