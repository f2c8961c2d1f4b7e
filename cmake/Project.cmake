# Helpers shared by every folder: one static library per folder of src/, one test
# executable per folder of tests/, with the project's warnings and precompiled headers.
include(GoogleTest)

set(PROJECT_STD_PCH <string> <string_view> <vector> <memory> <map> <unordered_map> <functional>
    <optional> <cstdint> <stdexcept> <algorithm>)

function(project_warnings target)
  # GCC 12 reports false array-bounds, stringop-overflow and restrict warnings inside the standard
  # library's string code at -O2; they stay visible but do not stop the build.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-error=array-bounds -Wno-error=stringop-overflow -Wno-error=restrict)
endfunction()

# project_library(NAME DIR [QT] [DEPS libs...])
# Builds every .cpp below DIR (not recursing into folders that have their own CMakeLists).
# Without sources it becomes an INTERFACE library, so empty areas add nothing yet.
function(project_library name dir)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(sources)
    # The runtime and the platform stand-ins are shared libraries, so that the suite program,
    # libDocument.so and the tests share one copy of their state (class registry, engine).
    if(name MATCHES "^(runtime|platform_)")
      add_library(${name} SHARED ${sources})
    else()
      add_library(${name} STATIC ${sources})
    endif()
    target_include_directories(${name} PUBLIC ${dir} ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    project_warnings(${name})
    if(ARG_QT)
      set_target_properties(${name} PROPERTIES AUTOMOC ON)
      target_link_libraries(${name} PUBLIC Qt6::Widgets)
      target_precompile_headers(${name} PRIVATE ${PROJECT_STD_PCH} <QtWidgets>)
    else()
      target_precompile_headers(${name} PRIVATE ${PROJECT_STD_PCH})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${dir} ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# project_tests(NAME DIR [QT] [DEPS libs...])
function(project_tests name dir)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${dir} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} testsupport GTest::gtest GTest::gmock)
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE testmain_qt)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  project_warnings(${name})
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE Qt6::Widgets Qt6::Test)
  endif()
  target_precompile_headers(${name} PRIVATE ${PROJECT_STD_PCH} <gtest/gtest.h>)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;DOCUMENTS_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
    DISCOVERY_TIMEOUT 60)
endfunction()
