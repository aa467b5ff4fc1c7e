# Manual pages: docs/man/<page>.1.md through pandoc into man/man1/<page>.1
# (read by the documentation test) and a gzip-compressed copy that is
# installed. Each checker gets a page of its own name that includes the
# checkers' common page (.so). Without pandoc the build goes on without
# manual pages.
find_program(KIT_PANDOC pandoc)
find_program(KIT_GZIP gzip)
if(WIN32 OR NOT KIT_PANDOC OR NOT KIT_GZIP)
  if(NOT WIN32)
    message(STATUS "pandoc or gzip not found: no manual pages")
  endif()
  return()
endif()

set(KIT_MAN_DIR ${CMAKE_BINARY_DIR}/man/man1)
file(GLOB kit_man_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/docs/man/*.1.md)
set(kit_man_outputs)
foreach(source ${kit_man_sources})
  get_filename_component(page ${source} NAME_WLE)  # contest.1
  add_custom_command(
    OUTPUT ${KIT_MAN_DIR}/${page} ${KIT_MAN_DIR}/gz/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KIT_MAN_DIR}/gz
    COMMAND ${KIT_PANDOC} --standalone --from markdown-smart --to man ${source} --output ${KIT_MAN_DIR}/${page}
    COMMAND ${KIT_GZIP} -9nc ${KIT_MAN_DIR}/${page} > ${KIT_MAN_DIR}/gz/${page}.gz
    DEPENDS ${source}
    COMMENT "Manual page ${page}"
    VERBATIM)
  list(APPEND kit_man_outputs ${KIT_MAN_DIR}/${page} ${KIT_MAN_DIR}/gz/${page}.gz)
endforeach()

# chk_answer.1 and the other checkers': ".so man1/kit-checkers.1".
get_property(kit_man_programs GLOBAL PROPERTY KIT_PROGRAMS)
foreach(program ${kit_man_programs})
  if(program MATCHES "^chk_")
    file(WRITE ${CMAKE_BINARY_DIR}/man/so/${program}.1 ".so man1/kit-checkers.1\n")
    add_custom_command(
      OUTPUT ${KIT_MAN_DIR}/${program}.1 ${KIT_MAN_DIR}/gz/${program}.1.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${KIT_MAN_DIR}/gz
      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/man/so/${program}.1 ${KIT_MAN_DIR}/${program}.1
      COMMAND ${KIT_GZIP} -9nc ${KIT_MAN_DIR}/${program}.1 > ${KIT_MAN_DIR}/gz/${program}.1.gz
      DEPENDS ${CMAKE_BINARY_DIR}/man/so/${program}.1
      VERBATIM)
    list(APPEND kit_man_outputs ${KIT_MAN_DIR}/${program}.1 ${KIT_MAN_DIR}/gz/${program}.1.gz)
  endif()
endforeach()

add_custom_target(manpages ALL DEPENDS ${kit_man_outputs})
install(DIRECTORY ${KIT_MAN_DIR}/gz/ DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 FILES_MATCHING PATTERN "*.1.gz")
