
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/evaluation/binfile.cpp" "evaluation/CMakeFiles/testlib.dir/binfile.cpp.o" "gcc" "evaluation/CMakeFiles/testlib.dir/binfile.cpp.o.d"
  "/work/main/evaluation/contest.cpp" "evaluation/CMakeFiles/testlib.dir/contest.cpp.o" "gcc" "evaluation/CMakeFiles/testlib.dir/contest.cpp.o.d"
  "/work/main/evaluation/driver.cpp" "evaluation/CMakeFiles/testlib.dir/driver.cpp.o" "gcc" "evaluation/CMakeFiles/testlib.dir/driver.cpp.o.d"
  "/work/main/evaluation/results.cpp" "evaluation/CMakeFiles/testlib.dir/results.cpp.o" "gcc" "evaluation/CMakeFiles/testlib.dir/results.cpp.o.d"
  "/work/main/evaluation/testfiles.cpp" "evaluation/CMakeFiles/testlib.dir/testfiles.cpp.o" "gcc" "evaluation/CMakeFiles/testlib.dir/testfiles.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build/evaluation/CMakeFiles/textreader.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
