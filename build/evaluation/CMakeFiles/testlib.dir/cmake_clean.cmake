file(REMOVE_RECURSE
  "CMakeFiles/testlib.dir/binfile.cpp.o"
  "CMakeFiles/testlib.dir/binfile.cpp.o.d"
  "CMakeFiles/testlib.dir/contest.cpp.o"
  "CMakeFiles/testlib.dir/contest.cpp.o.d"
  "CMakeFiles/testlib.dir/driver.cpp.o"
  "CMakeFiles/testlib.dir/driver.cpp.o.d"
  "CMakeFiles/testlib.dir/results.cpp.o"
  "CMakeFiles/testlib.dir/results.cpp.o.d"
  "CMakeFiles/testlib.dir/testfiles.cpp.o"
  "CMakeFiles/testlib.dir/testfiles.cpp.o.d"
  "libtestlib.a"
  "libtestlib.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/testlib.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
