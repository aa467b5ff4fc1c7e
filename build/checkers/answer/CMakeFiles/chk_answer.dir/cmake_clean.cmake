file(REMOVE_RECURSE
  "../../bin/chk_answer"
  "../../bin/chk_answer.pdb"
  "CMakeFiles/chk_answer.dir/eval.cpp.o"
  "CMakeFiles/chk_answer.dir/eval.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/chk_answer.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
