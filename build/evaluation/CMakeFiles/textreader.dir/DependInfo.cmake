
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/evaluation/iostatus.cpp" "evaluation/CMakeFiles/textreader.dir/iostatus.cpp.o" "gcc" "evaluation/CMakeFiles/textreader.dir/iostatus.cpp.o.d"
  "/work/main/evaluation/platform_posix.cpp" "evaluation/CMakeFiles/textreader.dir/platform_posix.cpp.o" "gcc" "evaluation/CMakeFiles/textreader.dir/platform_posix.cpp.o.d"
  "/work/main/evaluation/textin.cpp" "evaluation/CMakeFiles/textreader.dir/textin.cpp.o" "gcc" "evaluation/CMakeFiles/textreader.dir/textin.cpp.o.d"
  "/work/main/evaluation/textout.cpp" "evaluation/CMakeFiles/textreader.dir/textout.cpp.o" "gcc" "evaluation/CMakeFiles/textreader.dir/textout.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
