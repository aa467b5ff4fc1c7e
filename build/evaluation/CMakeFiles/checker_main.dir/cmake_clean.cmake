file(REMOVE_RECURSE
  "CMakeFiles/checker_main.dir/main.cpp.o"
  "CMakeFiles/checker_main.dir/main.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/checker_main.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
