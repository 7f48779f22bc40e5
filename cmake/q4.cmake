# Shared helpers for the project's targets.

function(q4_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(Q4_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# With Q4_UNITY a target's files compile in batches: the files of one folder, in name order,
# up to Q4_UNITY_BATCH to a batch. A batch holds the files of one folder only, so a new
# file moves the batch boundaries of its own folder alone, and two files meet in a batch
# only when they lie side by side. Names local to a file (anonymous namespace, static)
# must then differ from those of the other files of its folder: a clash shows as a
# "redefinition of" or "ambiguous" error in the batch's Unity/unity_<folder>_<n>_cxx.cxx;
# rename the helper after its file, or move a shared one into a header.
function(q4_unity target)
  if(NOT Q4_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(folder "")
  set(count 0)
  set(batch 0)
  list(SORT sources)
  foreach(src ${sources})
    get_filename_component(dir ${src} DIRECTORY)
    if(NOT dir STREQUAL folder)
      set(folder ${dir})
      set(count 0)
      set(batch 0)
    elseif(count EQUAL Q4_UNITY_BATCH)
      set(count 0)
      math(EXPR batch "${batch} + 1")
    endif()
    math(EXPR count "${count} + 1")
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    string(MAKE_C_IDENTIFIER "${rel}_${batch}" group)
    set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${group})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# q4_library(<name> [DIR <folder>] [DEPS <targets>...] [EXCLUDE <subfolders>...]): a static
# library q4_<name> of every .cpp below <folder> (default: the calling folder) except those
# in the excluded subfolders (libraries of their own). New files are picked up without
# editing any CMakeLists.
function(q4_library name)
  cmake_parse_arguments(A "" "DIR" "DEPS;EXCLUDE" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${A_DIR}/*.cpp ${A_DIR}/*.c)
  # A folder's main.cpp is a program's entry, not part of its library.
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  foreach(sub ${A_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${A_DIR}/${sub}/")
  endforeach()
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(q4_${name} STATIC ${sources})
  target_include_directories(q4_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(q4_${name} PUBLIC Threads::Threads ${A_DEPS})
  q4_warnings(q4_${name})
  q4_unity(q4_${name})
  if(Q4_FUZZ)
    target_compile_options(q4_${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# q4_test(<name> <folder> <library target> [EXCLUDE <subfolders>...]): one GoogleTest
# binary <name>_tests of every .cpp in tests/<folder>/ except the excluded subfolders
# (binaries of their own), linked against the library it tests.
function(q4_test name dir lib)
  cmake_parse_arguments(A "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  foreach(sub ${A_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${sub}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  target_link_libraries(${name}_tests PRIVATE ${lib} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name}_tests PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  q4_warnings(${name}_tests)
  q4_unity(${name}_tests)
  # Tests of the data the program ships read it from the source tree.
  target_compile_definitions(${name}_tests PRIVATE Q4_SOURCE_MEDIA="${PROJECT_SOURCE_DIR}/media")
  # Each binary runs as a few shards of its tests rather than one process per test:
  # starting a sanitized binary costs far more than most tests take, and the shards
  # still spread a big binary over the cores. A failing shard prints its test's name.
  set(shards 4)
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${name}/${i} COMMAND ${name}_tests WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name}/${i} PROPERTIES ENVIRONMENT
      "Q4_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()
