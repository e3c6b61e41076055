# How the programs are linked. A plain build links vetrasc and vetrasc-check
# statically, for their start-up time and so that they run anywhere, as the
# Windows ZIP's and any stand-alone download's programs do. The Debian
# packages' build (VETRASC_DEBIAN_PACKAGE, set by the package preset) links
# every program dynamically, as Debian wants its programs, and compiles
# everything with Debian's hardening flags.
option(VETRASC_DEBIAN_PACKAGE
       "Build for the Debian packages: programs linked dynamically, Debian's hardening flags"
       OFF)
if(VETRASC_DEBIAN_PACKAGE)
  # dpkg-buildflags' hardening: checked string and memory functions, stack
  # protection, and relocations resolved at start-up and then read-only.
  add_compile_options(-D_FORTIFY_SOURCE=2 -fstack-protector-strong)
  add_link_options(LINKER:-z,relro,-z,now)
endif()

# Links the program `target` statically, unless the build is for the Debian
# packages or with the sanitizers, whose runtimes need dynamic linking.
function(vetrasc_link_statically target)
  if(NOT VETRASC_SANITIZE AND NOT VETRASC_DEBIAN_PACKAGE)
    target_link_options(${target} PRIVATE -static)
  endif()
endfunction()
