file(REMOVE_RECURSE
  "CMakeFiles/textreader.dir/iostatus.cpp.o"
  "CMakeFiles/textreader.dir/iostatus.cpp.o.d"
  "CMakeFiles/textreader.dir/platform_posix.cpp.o"
  "CMakeFiles/textreader.dir/platform_posix.cpp.o.d"
  "CMakeFiles/textreader.dir/textin.cpp.o"
  "CMakeFiles/textreader.dir/textin.cpp.o.d"
  "CMakeFiles/textreader.dir/textout.cpp.o"
  "CMakeFiles/textreader.dir/textout.cpp.o.d"
  "libtextreader.a"
  "libtextreader.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/textreader.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
