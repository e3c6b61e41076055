# The Debian packages of a build for them (VETRASC_DEBIAN_PACKAGE): BUILD_DIR
# when it is one (PACKAGE_BUILD), else one made here with the package preset.
# Packs it with CPack's DEB generator into WORK_DIR and checks the four
# packages: lintian finds no error and no warning, with no overrides; their
# names and control fields, the dependencies between them exact; together
# they hold exactly what `cmake --install` installs, each package its share.
# Then dpkg installs them together into a throwaway root, whose vetrasc
# compiles an example, whose CMake package builds an asset project and whose
# Python module works through its libvetrasc.so.1, and removes them again.
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DPACKAGE_BUILD=ON|OFF -DWORK_DIR=...
#         -DGENERATOR=... -DVERSION=... -DCPACK=... -DDPKG_DEB=... -DDPKG=...
#         -DLINTIAN=... -P deb_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/run_command.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../package/python_consumer.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
if(NOT PACKAGE_BUILD)
  set(BUILD_DIR ${WORK_DIR}/build)
  run(${CMAKE_COMMAND} -S ${SOURCE_DIR} --preset package -B ${BUILD_DIR} -G ${GENERATOR})
  run(${CMAKE_COMMAND} --build ${BUILD_DIR} --parallel 4)
endif()
load_cache(${BUILD_DIR} READ_WITH_PREFIX build_ CMAKE_INSTALL_LIBDIR CMAKE_INSTALL_INCLUDEDIR
           VETRASC_PYTHON_DIR)
set(libdir ${build_CMAKE_INSTALL_LIBDIR})
set(python_dir ${build_VETRASC_PYTHON_DIR})

run(${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}/package)
run(${DPKG} --print-architecture)
string(STRIP "${output}" architecture)
set(packages vetrasc libvetrasc1 libvetrasc-dev python3-vetrasc)
set(debs)
foreach(package IN LISTS packages)
  set(package_architecture ${architecture})
  if(package STREQUAL "python3-vetrasc")
    set(package_architecture all)
  endif()
  set(${package}_deb ${WORK_DIR}/package/${package}_${VERSION}_${package_architecture}.deb)
  list(APPEND debs ${${package}_deb})
endforeach()
file(GLOB made ${WORK_DIR}/package/*.deb)
list(SORT made)
list(SORT debs)
if(NOT made STREQUAL debs)
  message(FATAL_ERROR "CPack made:\n${made}\ninstead of:\n${debs}")
endif()

run(${LINTIAN} --no-override --fail-on error,warning ${debs})
if(output MATCHES "(^|\n)[EW]: ")
  message(FATAL_ERROR "lintian:\n${output}")
endif()

# Sets `entries` to the dependencies in a Depends field, and `names` to the
# packages they name.
function(dependency_list field entries names)
  string(STRIP "${field}" field)
  string(REPLACE ", " ";" list "${field}")
  list(TRANSFORM list REPLACE " \\(.*$" "" OUTPUT_VARIABLE package_names)
  set(${entries} ${list} PARENT_SCOPE)
  set(${names} ${package_names} PARENT_SCOPE)
endfunction()

# Each package's control fields, and the packages it depends on: exactly this
# version of the others.
function(check_fields package section depends)
  run(${DPKG_DEB} --field ${${package}_deb})
  set(fields "\n${output}")
  foreach(field "Package: ${package}" "Version: ${VERSION}" "Section: ${section}"
          "Maintainer: [^\n<]+ <[^\n@>]+@[^\n>]+>")
    if(NOT fields MATCHES "\n${field}\n")
      message(FATAL_ERROR "no \"${field}\" in the control fields of ${package}:${fields}")
    endif()
  endforeach()
  if(fields MATCHES "\nHomepage:")
    message(FATAL_ERROR "${package} names a homepage:${fields}")
  endif()
  run(${DPKG_DEB} --field ${${package}_deb} Depends)
  dependency_list("${output}" entries names)
  foreach(dependency IN LISTS depends)
    if(NOT dependency IN_LIST entries AND NOT dependency IN_LIST names)
      message(FATAL_ERROR "${package} does not depend on ${dependency}:${fields}")
    endif()
  endforeach()
endfunction()
check_fields(vetrasc devel "libc6")
check_fields(libvetrasc1 libs "libstdc++6")
check_fields(libvetrasc-dev libdevel "libvetrasc1 (= ${VERSION})")
check_fields(python3-vetrasc python "libvetrasc1 (= ${VERSION});python3")

# The packages' files (symbolic links by their names) against those of an
# install into an empty prefix: every file in one package, and the ones named
# here in the package they belong in.
set(all_packed)
foreach(package IN LISTS packages)
  run(${DPKG_DEB} --contents ${${package}_deb})
  string(REGEX MATCHALL "\\./usr/[^\n]*[^/\n]\n" ${package}_files "${output}")
  list(TRANSFORM ${package}_files REPLACE "^\\./usr/([^\n]*)\n$" "\\1")
  list(TRANSFORM ${package}_files REPLACE " -> .*$" "")
  list(APPEND all_packed ${${package}_files})
endforeach()
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/installed)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${WORK_DIR}/installed
     ${WORK_DIR}/installed/*)
list(SORT all_packed)
list(SORT installed)
if(NOT all_packed STREQUAL installed)
  message(FATAL_ERROR "the packages hold:\n${all_packed}\ncmake --install installs:\n${installed}")
endif()

file(GLOB pages RELATIVE ${SOURCE_DIR}/man ${SOURCE_DIR}/man/*.[1-9])
list(TRANSFORM pages REPLACE "^(.*)\\.([1-9])$" "share/man/man\\2/\\1.\\2.gz")
set(vetrasc_expected bin/vetrasc bin/vetrasc-check bin/vetrasc-dump bin/vetrasc-fmt bin/vetrasc-lsp
    ${pages}
    share/vetrasc/editors/vim/syntax/vetrasc.vim
    share/vetrasc/editors/vscode/syntaxes/vetrasc.tmLanguage.json)
set(libvetrasc1_expected ${libdir}/libvetrasc.so.1 ${libdir}/libvetrasc.so.${VERSION})
file(GLOB headers RELATIVE ${SOURCE_DIR}/include ${SOURCE_DIR}/include/vetrasc/*.h)
list(TRANSFORM headers PREPEND ${build_CMAKE_INSTALL_INCLUDEDIR}/)
set(libvetrasc-dev_expected ${headers} ${libdir}/libvetrasc.a ${libdir}/libvetrasc.so
    ${libdir}/cmake/Vetrasc/VetrascConfig.cmake ${libdir}/cmake/Vetrasc/VetrascScripts.cmake)
set(python3-vetrasc_expected ${python_dir}/vetrasc/__init__.py ${python_dir}/vetrasc/_build.py)
foreach(package IN LISTS packages)
  foreach(file ${${package}_expected} share/doc/${package}/copyright
          share/doc/${package}/changelog.gz)
    if(NOT file IN_LIST ${package}_files)
      message(FATAL_ERROR "${package} lacks ${file}:\n${${package}_files}")
    endif()
  endforeach()
endforeach()

# A throwaway root whose dpkg database holds, of the packages the four need
# from elsewhere, the versions installed here.
set(root ${WORK_DIR}/root)
set(status)
set(elsewhere)
file(MAKE_DIRECTORY ${root}/var/lib/dpkg/info ${root}/var/lib/dpkg/updates)
foreach(package IN LISTS packages)
  run(${DPKG_DEB} --field ${${package}_deb} Depends)
  dependency_list("${output}" entries names)
  foreach(name IN LISTS names)
    if(NOT name IN_LIST packages AND NOT name IN_LIST elsewhere)
      list(APPEND elsewhere ${name})
      # The first, where there are several architectures.
      run(dpkg-query --show "--showformat=\${Version} \${Architecture}\n" ${name})
      string(REGEX MATCH "^([^ ]+) ([^\n]+)" first "${output}")
      set(version ${CMAKE_MATCH_1})
      set(package_architecture ${CMAKE_MATCH_2})
      string(APPEND status "Package: ${name}\nStatus: install ok installed\n"
             "Architecture: ${package_architecture}\nVersion: ${version}\n"
             "Maintainer: here <root@localhost>\nDescription: installed here\n\n")
      file(TOUCH ${root}/var/lib/dpkg/info/${name}.list)
    endif()
  endforeach()
endforeach()
file(WRITE ${root}/var/lib/dpkg/status "${status}")
set(dpkg ${DPKG} --root=${root} --log=${WORK_DIR}/dpkg.log --force-not-root)
run(${dpkg} --install ${debs})

foreach(package IN LISTS packages)
  set(doc ${root}/usr/share/doc/${package})
  run(${CMAKE_COMMAND} -E compare_files ${SOURCE_DIR}/LICENSE ${doc}/copyright)
  run(gzip --decompress --stdout ${doc}/changelog.gz)
  if(NOT output MATCHES "^vetrasc \\(${VERSION}\\) ")
    message(FATAL_ERROR "the changelog's latest entry is not for ${VERSION}:\n${output}")
  endif()
endforeach()

# The installed tool writes what the build tree's tool writes.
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

# The installed CMake package, in a project with no language.
set(assets ${WORK_DIR}/assets)
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/add_scripts/project -B ${assets} -G ${GENERATOR}
    -DVetrasc_DIR=${root}/usr/${libdir}/cmake/Vetrasc)
run(${CMAKE_COMMAND} --build ${assets})
file(SHA256 ${assets}/water.kvb from_assets)
if(NOT from_assets STREQUAL built)
  message(FATAL_ERROR "the asset build with the packaged helper wrote another water.kvb")
endif()

# The installed Python module, with the installed library beside it.
expect_python_consumer(${root}/usr/${python_dir} ${root}/usr/${libdir})

run(${dpkg} --remove ${packages})
file(GLOB_RECURSE left LIST_DIRECTORIES true ${root}/usr/*)
if(left)
  message(FATAL_ERROR "removing the packages left:\n${left}")
endif()
