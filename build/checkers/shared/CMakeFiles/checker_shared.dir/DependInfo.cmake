
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/checkers/shared/single_number.cpp" "checkers/shared/CMakeFiles/checker_shared.dir/single_number.cpp.o" "gcc" "checkers/shared/CMakeFiles/checker_shared.dir/single_number.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build/evaluation/CMakeFiles/testlib.dir/DependInfo.cmake"
  "/work/main/build/evaluation/CMakeFiles/textreader.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
