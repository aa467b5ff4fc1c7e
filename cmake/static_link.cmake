# kit_link_static(<target>): links a checker or javit statically where the
# platform allows it. A static program starts without loading and relocating
# the C++ run-time, which is most of a short checker run's start-up. Fully
# static as a position-independent program (-static-pie, which keeps address
# space randomisation for programs that read hostile files) where the C
# library allows it (glibc on Linux), else the C++ and GCC run-times only.
# Not in the sanitizer and fuzz builds, whose run-times cannot be linked
# statically; the organiser's tools keep their shared libraries. The Windows
# cross-build is static through its toolchain file.
option(KIT_STATIC "Link the checkers and javit statically" ON)

set(KIT_STATIC_OPTIONS "")
if(KIT_STATIC AND NOT KIT_SANITIZE AND NOT KIT_FUZZ AND NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -fPIE)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
  check_cxx_source_compiles("#include <string>\nint main(int c, char**) { return static_cast<int>(std::to_string(c).size()); }"
                            KIT_STATIC_PIE)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(KIT_STATIC_PIE)
    set(KIT_STATIC_OPTIONS -static-pie)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)  # the libraries linked into them too
  else()
    set(KIT_STATIC_OPTIONS -static-libstdc++ -static-libgcc)
  endif()
endif()

function(kit_link_static target)
  if(KIT_STATIC_OPTIONS)
    target_link_options(${target} PRIVATE ${KIT_STATIC_OPTIONS})
  endif()
endfunction()
