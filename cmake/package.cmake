# cmake --install: every program of the kit into bin/, its manual pages into
# man/man1/, the README, the guides, the reference and the licence (as
# copyright) into the documentation directory. cpack -G DEB: the same as a
# Debian package.
include(GNUInstallDirs)
set(KIT_PACKAGE_NAME evaluation-kit)

get_property(kit_programs GLOBAL PROPERTY KIT_PROGRAMS)
install(TARGETS ${kit_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${KIT_PACKAGE_NAME})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/docs/organiser-guide.md ${CMAKE_CURRENT_SOURCE_DIR}/docs/reference.md
              ${CMAKE_CURRENT_SOURCE_DIR}/docs/developer-guide.md ${CMAKE_CURRENT_SOURCE_DIR}/docs/ranking.png
              ${CMAKE_CURRENT_SOURCE_DIR}/docs/contestant.png ${CMAKE_CURRENT_SOURCE_DIR}/docs/printed.png
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${KIT_PACKAGE_NAME}/docs)
include(${CMAKE_CURRENT_LIST_DIR}/manpages.cmake)
# The licence, as the package's copyright file.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${KIT_PACKAGE_NAME}
        RENAME copyright)

set(CPACK_PACKAGE_NAME ${KIT_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "Evaluation kit team")
set(CPACK_PACKAGE_CONTACT "Evaluation kit team <kit@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "automatic evaluation kit of a programming contest")
set(CPACK_PACKAGE_DESCRIPTION "Eight checker programs that grade a contestant's outputs against\n\
the reference outputs and write one grade file per task, the text spacing\n\
corrector javit, gradeview, which shows a grade file as a UTF-8 table,\n\
CSV or JSON with the points earned, kitrun, which runs contestants'\n\
programs in a sandbox and leaves the outputs and time files the checkers read,\n\
and contest, the organiser's tool that checks a contest's data, grades every\n\
contestant and publishes the results.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
# The run-time libraries the programs need, as dpkg-shlibdeps finds them;
# without it, the C and C++ run-time libraries of the build compiler.
find_program(KIT_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KIT_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
# kitrun's sandbox is bwrap.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bubblewrap)
include(CPack)
