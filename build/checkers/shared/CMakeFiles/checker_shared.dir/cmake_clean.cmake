file(REMOVE_RECURSE
  "CMakeFiles/checker_shared.dir/single_number.cpp.o"
  "CMakeFiles/checker_shared.dir/single_number.cpp.o.d"
  "libchecker_shared.a"
  "libchecker_shared.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/checker_shared.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
