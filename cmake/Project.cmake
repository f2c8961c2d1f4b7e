# Helpers shared by every folder: one static library per folder of src/, one test
# executable per folder of tests/, with the project's warnings and precompiled headers.

# Libraries and test programs compile their sources in unity batches: the headers (Qt's above all)
# cost more than most of their files, and a batch parses them once. Libraries are batched 16 files
# at a time, so that editing one file rebuilds little; the test run's build folder (scripts/test)
# compiles each folder in one batch (-DDOCUMENTS_UNITY_BATCH=0), a fifth to two fifths less work
# than batches of 16, which also proves that no two files of a folder define the same name in an
# anonymous namespace. A developer who edits one window often can turn batches off
# (-DDOCUMENTS_UNITY_BUILD=OFF). Libraries share precompiled headers (below).
option(DOCUMENTS_UNITY_BUILD "Compile the libraries and the test programs in batches" ON)
set(DOCUMENTS_UNITY_BATCH 16 CACHE STRING "Files of a library compiled in one unity batch (0: all)")
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${DOCUMENTS_UNITY_BATCH})
# A test program compiles in one batch: its files share most of their headers and templates, so
# two batches of 16 cost half again as much as one of 32. A developer who edits one test often can
# set a smaller batch (-DDOCUMENTS_TEST_UNITY_BATCH=8).
set(DOCUMENTS_TEST_UNITY_BATCH 0 CACHE STRING "Most files of a test program in one unity batch (0: all)")
# Off, every file parses its own headers: slower, but a missing include is no longer hidden by one
# the precompiled header brings.
option(DOCUMENTS_PRECOMPILED_HEADERS "Compile over shared precompiled headers" ON)
# Each shard starts the program and its Qt application anew: on two cores one shard a program is a
# third less work, while a program given a COST (below) runs in 4 at least, so that it does not end
# the run alone.
set(DOCUMENTS_TEST_SHARDS 4 CACHE STRING "How many shards each test program runs in")

function(project_unity target)
  if(DOCUMENTS_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
  endif()
endfunction()

# -DDOCUMENTS_SANITIZE=address,undefined builds every target with those sanitizers (compile and
# link), for a test run that stops at the first memory or undefined-behaviour fault. Empty: off.
set(DOCUMENTS_SANITIZE "" CACHE STRING "Sanitizers for every target, e.g. address,undefined")
if(DOCUMENTS_SANITIZE)
  add_compile_options(-fsanitize=${DOCUMENTS_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${DOCUMENTS_SANITIZE})
endif()

set(PROJECT_STD_PCH <string> <string_view> <vector> <memory> <map> <unordered_map> <functional>
    <optional> <cstdint> <stdexcept> <algorithm>)
# The Qt headers most windows use; parsing them is most of a Qt file's compile time.
set(PROJECT_QT_PCH <QApplication> <QWidget> <QDialog> <QLabel> <QLineEdit> <QPushButton> <QCheckBox>
    <QComboBox> <QBoxLayout> <QFrame> <QPointer> <QString> <QStringList> <QObject> <QTimer>
    <QPlainTextEdit> <QHeaderView> <QListWidget> <QTableWidget> <QTreeWidget> <QDateTimeEdit>
    <QKeyEvent> <QTabWidget> <QMessageBox>)


# project_automoc(TARGET DIR): moc for the Q_OBJECT headers of DIR, run without the include
# folders (cmake/moc-without-includes.in; its output was compared, header by header, with moc's
# given every folder: the same). A folder without Q_OBJECT, Q_GADGET or Q_NAMESPACE gets no moc
# step at all: scanning its files would cost a program start and a second for nothing.
function(project_automoc target dir)
  file(GLOB files CONFIGURE_DEPENDS ${dir}/*.h ${dir}/*.cpp)
  set(found "")
  foreach(file IN LISTS files)
    file(STRINGS ${file} found REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
    if(found)
      break()
    endif()
  endforeach()
  if(NOT found)
    return()
  endif()
  set(wrapper ${CMAKE_BINARY_DIR}/moc-without-includes)
  get_target_property(moc Qt6::moc IMPORTED_LOCATION)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/moc-without-includes.in ${wrapper} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                 WORLD_EXECUTE)
  set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOMOC_EXECUTABLE ${wrapper})
  # AUTOMOC compiles its output (mocs_compilation.cpp) on its own, outside the unity batch and so
  # parsing every window header of the target a second time: a second or two a library. In batches
  # it is compiled inside the target's batch instead, through a source that includes it, and is not
  # compiled alone.
  if(DOCUMENTS_UNITY_BUILD)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(mocs ${binary_dir}/${target}_autogen/mocs_compilation.cpp)
    set(batched ${binary_dir}/${target}_mocs.cpp)
    if(NOT EXISTS ${batched})
      file(WRITE ${batched} "#include \"${mocs}\"\n")
    endif()
    set_source_files_properties(${mocs} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${batched})
  endif()
endfunction()

# project_hot_code(TARGET [SOURCES files...]): code where an unoptimised test run spends its own
# time (the runtime's values and late binding; the data layer, its recordsets, SQL functions and
# Jet translator; the schema, catalogues and demo every new database and fixture goes through)
# compiled at -O2 whatever DOCUMENTS_OPTIMIZATION says: the whole target, or the sources named. At
# -O0 these took more of the run than compiling them at -O2 costs. Sources named leave the unity
# batch and the precompiled header, which are built at the target's optimisation; they still call
# the batch's -O0 copies of the standard library's functions the linker keeps, which is why a
# small library goes whole.
function(project_hot_code target)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  if(DOCUMENTS_OPTIMIZATION STREQUAL "-O2" OR NOT TARGET ${target})
    return()
  endif()
  if(ARG_SOURCES)
    set_source_files_properties(${ARG_SOURCES} TARGET_DIRECTORY ${target}
                                PROPERTIES COMPILE_OPTIONS -O2 SKIP_PRECOMPILE_HEADERS ON)
  else()
    target_compile_options(${target} PRIVATE -O2)
    set_target_properties(${target} PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

function(project_warnings target)
  # GCC 12 reports false array-bounds, stringop-overflow and restrict warnings inside the standard
  # library's string code at -O2; they stay visible but do not stop the build.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE
      -Wno-error=array-bounds -Wno-error=stringop-overflow -Wno-error=restrict)
    # A unity batch includes the .cpp files, so GCC takes a test fixture in an anonymous namespace
    # for one declared in a header; the warning is meant for headers only.
    get_target_property(unity ${target} UNITY_BUILD)
    if(unity)
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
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
    project_note_registrations(${name} ${sources})
    # src/ is the only include root: every include names its folder ("model/Services.h").
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    if(ARG_QT)
      project_automoc(${name} ${dir})
      target_link_libraries(${name} PUBLIC Qt6::Widgets)
      project_reuse_pch(${name} qt_lib_pch)
    else()
      project_reuse_pch(${name} lib_pch)
    endif()
    project_unity(${name})
    project_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Precompiled headers are built once per kind of target by a small target of its own and reused by
# every target of that kind, which must compile with the same flags (a header built at -O2 does
# not serve a file compiled at -O0, nor one without Qt's definitions):
#   lib_pch      libraries without Qt and the benchmarks: the standard library (-O2 or -Og)
#   qt_lib_pch   Qt libraries: the standard library and the common Qt headers (-O2 or -Og)
#   test_pch     test programs without Qt: the standard library and GoogleTest (-O0)
#   test_qt_pch  Qt test programs under clang: those and the common Qt headers with QTest (-O0)
function(project_reuse_pch target kind)
  if(DOCUMENTS_PRECOMPILED_HEADERS)
    project_pch(${kind})
    target_precompile_headers(${target} REUSE_FROM ${kind})
  endif()
endfunction()

# Builds the precompiled header of the kind named, once.
function(project_pch kind)
  if(NOT TARGET ${kind})
    set(source ${CMAKE_BINARY_DIR}/${kind}.cpp)
    if(kind MATCHES "test")
      set(text "int main() { return 0; }\n")
    else()
      set(text "namespace { [[maybe_unused]] int unused; }\n")
    endif()
    if(NOT EXISTS ${source})
      file(WRITE ${source} "${text}")
    endif()
    set(headers ${PROJECT_STD_PCH})
    if(kind MATCHES "test")
      add_executable(${kind} ${source})
      target_link_libraries(${kind} PRIVATE GTest::gtest)
      # Test programs that reach Qt through a library are compiled with -fPIC (Qt asks it of its
      # users); all of them are, so that they can share a header.
      target_compile_options(${kind} PRIVATE -fPIC -O0)
      list(APPEND headers <gtest/gtest.h>)
    else()
      add_library(${kind} STATIC ${source})
    endif()
    if(kind MATCHES "qt")
      target_link_libraries(${kind} PRIVATE Qt6::Widgets)
      list(APPEND headers ${PROJECT_QT_PCH})
    endif()
    if(kind STREQUAL "test_qt_pch")
      # QTest's folder only: linking Qt6::Test would define its QT_TESTCASE_* macros with this
      # target's folders, which then differ from every test program's own.
      target_include_directories(${kind} SYSTEM PRIVATE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
      list(APPEND headers <QTest>)
    endif()
    target_precompile_headers(${kind} PRIVATE ${headers})
    project_warnings(${kind})
  endif()
endfunction()

# The benchmarks reuse the libraries' header (same optimisation, with position-independent code).
function(project_lib_pch)
  project_pch(lib_pch)
endfunction()

# A class registered with RT_REGISTER_CLASS is created by ProgID only, so nothing refers to its
# object file and the linker would drop it from a static library; unity batches used to hide this
# when a batch neighbour happened to be referenced. The static libraries holding such classes are
# noted here, and every program that links one takes all of its object files
# (project_keep_registrations).
function(project_note_registrations name)
  get_target_property(kind ${name} TYPE)
  if(NOT kind STREQUAL "STATIC_LIBRARY")
    return()
  endif()
  foreach(source IN LISTS ARGN)
    file(STRINGS ${source} found REGEX "^[ \t]*RT_REGISTER_CLASS\\(" LIMIT_COUNT 1)
    if(found)
      set_property(GLOBAL APPEND PROPERTY DOCUMENTS_REGISTERING_LIBRARIES ${name})
      return()
    endif()
  endforeach()
endfunction()

# The project's libraries a target links, directly or through another library.
function(project_link_closure out target)
  set(seen)
  get_target_property(pending ${target} LINK_LIBRARIES)
  while(pending)
    list(POP_FRONT pending item)
    if(item MATCHES "^\\$<LINK_LIBRARY:[A-Z_]+,([^>]+)>$")
      set(item ${CMAKE_MATCH_1})
    endif()
    if(NOT TARGET ${item} OR item IN_LIST seen)
      continue()
    endif()
    get_target_property(imported ${item} IMPORTED)
    if(imported)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(next ${item} INTERFACE_LINK_LIBRARIES)
    if(next)
      list(APPEND pending ${next})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Links into the program the object files of every noted library it reaches, once, before the
# libraries: the archive then has nothing left to add. Whole archives would not do, as CMake names
# a library a second time where a later one needs it, and a second whole copy defines everything
# twice. A library the program already takes whole ("$<LINK_LIBRARY:WHOLE_ARCHIVE,lib>") is left
# as it is. Call it once the program's libraries are all named.
function(project_keep_registrations target)
  get_property(libs GLOBAL PROPERTY DOCUMENTS_REGISTERING_LIBRARIES)
  project_link_closure(reached ${target})
  get_target_property(direct ${target} LINK_LIBRARIES)
  foreach(lib IN LISTS libs)
    if(lib IN_LIST reached AND NOT "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>" IN_LIST direct)
      get_target_property(overridden ${target} LINK_LIBRARY_OVERRIDE_${lib})
      if(NOT overridden STREQUAL "WHOLE_ARCHIVE")
        target_sources(${target} PRIVATE $<TARGET_OBJECTS:${lib}>)
      endif()
    endif()
  endforeach()
endfunction()

# A library linked whole ("$<LINK_LIBRARY:WHOLE_ARCHIVE,lib>", so that its classes registering
# themselves at load time are kept) also reaches the link plainly, as a dependency of another area
# library; the override takes it whole wherever it appears.
function(project_whole_archives target)
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "^\\$<LINK_LIBRARY:WHOLE_ARCHIVE,([^>]+)>$")
      set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${CMAKE_MATCH_1} WHOLE_ARCHIVE)
    endif()
  endforeach()
endfunction()

# project_tests(NAME DIR [QT] [COST n] [LABEL label] [ALONE filter=seconds...] [DEPS libs...]); a
# COST above 0 starts the program's shards before the others (for programs whose tests take long,
# so they do not end the run alone); a LABEL marks every shard (`ctest -L label`). Each ALONE entry
# (a gtest filter and a time limit) runs as a ctest entry of its own, NAME.FILTER, with that limit,
# and the shards leave it out: the tests that start `suite` processes, whose time depends on how
# busy the machine is, neither share a shard's limit nor hold up the other tests.
function(project_tests name dir)
  cmake_parse_arguments(ARG "QT" "COST;LABEL" "DEPS;ALONE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  # A module the office loads at run time (src/platform/office) is built before any test runs.
  if(TARGET platform_office_xlsx)
    add_dependencies(${name} platform_office_xlsx)
  endif()
  target_include_directories(${name} PRIVATE ${dir} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} testsupport GTest::gtest GTest::gmock)
  project_whole_archives(${name} ${ARG_DEPS})
  project_keep_registrations(${name})
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE testmain_qt)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  if(ARG_QT)
    project_automoc(${name} ${dir})
    target_link_libraries(${name} PRIVATE Qt6::Widgets Qt6::Test)
  endif()
  # Test code is compiled without optimisation: it runs for moments, and most of its compile time
  # at -O2 goes to optimising GoogleTest's macros. The code under test keeps the build's optimisation.
  target_compile_options(${name} PRIVATE -O0)
  project_unity(${name})
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${DOCUMENTS_TEST_UNITY_BATCH})
  # The Qt test programs share one under clang; under GCC they compile without one, as loading it
  # costs their large batches as much as it saves.
  if(NOT ARG_QT)
    target_compile_options(${name} PRIVATE -fPIC)
    project_reuse_pch(${name} test_pch)
  elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    project_reuse_pch(${name} test_qt_pch)
  endif()
  project_warnings(${name})
  # Each program runs in a few shards rather than once per test: starting a program costs about
  # as much as most tests, and a shard still runs every test of its share, reported by name on
  # failure. A single test runs with `bin/PROGRAM --gtest_filter=NAME`.
  set(shards ${DOCUMENTS_TEST_SHARDS})
  if(ARG_COST AND shards LESS 4)
    set(shards 4)
  endif()
  set(environment "QT_QPA_PLATFORM=offscreen;DOCUMENTS_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
  set(alone "")
  foreach(entry IN LISTS ARG_ALONE)
    if(NOT entry MATCHES "^([^=]+)=([0-9]+)$")
      message(FATAL_ERROR "project_tests(${name}): ALONE entry '${entry}' is not FILTER=SECONDS")
    endif()
    set(filter ${CMAKE_MATCH_1})
    set(seconds ${CMAKE_MATCH_2})
    string(REGEX REPLACE "\\.\\*$" "" entry_name "${filter}")
    string(REPLACE "*" "" entry_name "${entry_name}")
    add_test(NAME ${name}.${entry_name} COMMAND ${name} --gtest_brief=1 "--gtest_filter=${filter}"
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    # The longest limits start first.
    set_tests_properties(${name}.${entry_name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${seconds}
                                                          COST ${seconds})
    if(ARG_LABEL)
      set_tests_properties(${name}.${entry_name} PROPERTIES LABELS ${ARG_LABEL})
    endif()
    list(APPEND alone ${filter})
  endforeach()
  set(shard_filter "")
  if(alone)
    list(JOIN alone ":" joined)
    set(shard_filter "--gtest_filter=-${joined}")
  endif()
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}/${shard} COMMAND ${name} --gtest_brief=1 ${shard_filter} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(${name}/${shard} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;DOCUMENTS_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
    if(ARG_COST)
      set_tests_properties(${name}/${shard} PROPERTIES COST ${ARG_COST})
    endif()
    if(ARG_LABEL)
      set_tests_properties(${name}/${shard} PROPERTIES LABELS ${ARG_LABEL})
    endif()
  endforeach()
endfunction()

# project_suite_script(NAME SCRIPT [ON_SERVER]): a ctest that runs SCRIPT (cmake -P, see
# tests/support/SuiteSteps.cmake) against the `suite` program as a user would, in a scratch folder
# and with user folders of each run's own, removed when the run ends well. ON_SERVER adds
# NAME_on_server, labelled "postgresql": the same steps on a database of the server
# DOCUMENTS_TEST_POSTGRESQL names (scripts/test-postgresql), skipped without one.
function(project_suite_script name script)
  if(NOT TARGET suite)
    return()
  endif()
  cmake_parse_arguments(ARG "ON_SERVER" "" "" ${ARGN})
  set(variants ${name})
  if(ARG_ON_SERVER)
    list(APPEND variants ${name}_on_server)
  endif()
  foreach(test IN LISTS variants)
    set(server "")
    if(NOT test STREQUAL name)
      set(server -DON_SERVER=1)
    endif()
    # Each run in a folder of its own below RUNS (tests/support/SuiteRun.cmake).
    add_test(NAME ${test}
             COMMAND ${CMAKE_COMMAND} -DSUITE=$<TARGET_FILE:suite> -DRUNS=${CMAKE_CURRENT_BINARY_DIR}/${test}
                     -DNAME=${test} -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/${script} ${server}
                     -P ${PROJECT_SOURCE_DIR}/tests/support/SuiteRun.cmake)
    # A script runs a few dozen short `suite` commands: ten minutes is ample on two busy cores.
    set_tests_properties(${test} PROPERTIES TIMEOUT 600 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    if(server)
      set_tests_properties(${test} PROPERTIES LABELS postgresql SKIP_REGULAR_EXPRESSION "no PostgreSQL server named")
    endif()
  endforeach()
endfunction()
