# kit_json: nlohmann json (header-only, package nlohmann-json3-dev). Natively
# the package's own CMake target; in a cross-build (Windows) the build host's
# headers, through a directory of their own: the host's /usr/include must not
# come before the target's system headers.
find_package(nlohmann_json 3 QUIET)
add_library(kit_json INTERFACE)
if(nlohmann_json_FOUND)
  target_link_libraries(kit_json INTERFACE nlohmann_json::nlohmann_json)
else()
  find_path(KIT_NLOHMANN_JSON_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
  if(NOT KIT_NLOHMANN_JSON_DIR)
    message(FATAL_ERROR "nlohmann json not found: install nlohmann-json3-dev")
  endif()
  set(json_include ${CMAKE_BINARY_DIR}/json_include)
  file(MAKE_DIRECTORY ${json_include})
  file(CREATE_LINK ${KIT_NLOHMANN_JSON_DIR}/nlohmann ${json_include}/nlohmann SYMBOLIC)
  target_include_directories(kit_json INTERFACE ${json_include})
endif()
