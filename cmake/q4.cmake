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
# "redefinition of" or "ambiguous" error in the batch <build>/<folder>/unity/<target>/*.cxx;
# rename the helper after its file, or move a shared one into a header. The batches are
# written here rather than by CMake's own unity build, so that they link in the files'
# order and a test program registers its tests in the same order as without batches.
# Files with options of their own (COMPILE_OPTIONS set before this) compile alone.
function(q4_unity target)
  if(NOT Q4_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(SORT sources)
  set(folder "")
  set(count 0)
  set(batch 0)
  set(groups "")
  foreach(src ${sources})
    get_source_file_property(own ${src} COMPILE_OPTIONS)
    if(own OR NOT src MATCHES "\\.cpp$")
      continue()
    endif()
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
    if(NOT group IN_LIST groups)
      list(APPEND groups ${group})
      set(text_${group} "/* The files of one batch of ${target} (cmake/q4.cmake). */\n")
    endif()
    string(APPEND text_${group} "#include \"${src}\"\n")
    set_source_files_properties(${src} PROPERTIES HEADER_FILE_ONLY ON)
  endforeach()
  foreach(group ${groups})
    set(out ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}/${group}.cxx)
    # Written only when the batch changes, so that a new configure rebuilds nothing else.
    file(CONFIGURE OUTPUT ${out} CONTENT "${text_${group}}" @ONLY)
    target_sources(${target} PRIVATE ${out})
    set_source_files_properties(${out} PROPERTIES LANGUAGE CXX)
  endforeach()
endfunction()

# With Q4_TESTS_O0 a test or benchmark program's own code compiles without optimisation: the
# assertion macros make its files large, and optimising them costs three times as much
# compile time as the little running time it saves; the code under test keeps its flags.
function(q4_tests_o0 target)
  if(Q4_TESTS_O0)
    # Nor line tables: a fifth of a test batch's compile. A failed assertion names its file
    # and line by itself, and a sanitizer's report keeps the lines of the library frames and
    # the names of the test's own.
    target_compile_options(${target} PRIVATE -O0 -g0)
    # The tests' and benchmarks' own code leaves the undefined-behaviour checks to the
    # libraries it drives, which keep them: in a test batch those checks were a third of
    # its compile, and a test's own code is not what the checks are there for.
    if(Q4_SANITIZE OR Q4_FUZZ)
      target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
    endif()
  endif()
endfunction()

# With Q4_PCH a test program's batches share one precompiled header of the test framework
# and the standard library: each batch parsed them anew, a few seconds of each batch's
# compile. Only headers none of our own code can change: a batch still includes its own.
function(q4_tests_pch target)
  if(Q4_PCH)
    # Without its time stamp the header's bytes depend on its sources alone, and the
    # compiler cache finds the batches compiled against it in another folder.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
    endif()
    target_precompile_headers(${target} PRIVATE <gmock/gmock.h> <gtest/gtest.h> <algorithm> <array> <cmath>
                              <cstdint> <cstring> <filesystem> <fstream> <functional> <map> <memory>
                              <set> <sstream> <string> <unordered_map> <vector>)
  endif()
endfunction()

# q4_library(<name> [NO_COVERAGE] [DIR <folder>] [DEPS <targets>...] [EXCLUDE <subfolders>...]): a static
# library q4_<name> of every .cpp below <folder> (default: the calling folder) except those
# in the excluded subfolders (libraries of their own). New files are picked up without
# editing any CMakeLists.
function(q4_library name)
  cmake_parse_arguments(A "NO_COVERAGE" "DIR" "DEPS;EXCLUDE" ${ARGN})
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
  # NO_COVERAGE: a library no harness links (a build tool) leaves the marks out; they slow
  # its loops down.
  if(Q4_FUZZ AND Q4_FUZZ_COVERAGE AND NOT A_NO_COVERAGE)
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
  q4_tests_o0(${name}_tests)
  q4_tests_pch(${name}_tests)
  # Tests of the data the program ships read it from the source tree.
  target_compile_definitions(${name}_tests PRIVATE Q4_SOURCE_MEDIA="${PROJECT_SOURCE_DIR}/media")
  # Each binary runs as a few shards of its tests rather than one process per test:
  # starting a sanitized binary costs far more than most tests take, and the shards
  # still spread a big binary over the cores. A failing shard prints its test's name.
  # The software GL renderer draws on the calling thread (LP_NUM_THREADS=0): its
  # rasteriser threads, still winding down when the leak checker stops the process at
  # exit, made that checker crash now and then on a busy machine; the pictures are the
  # same.
  # The programs named in Q4_SHUFFLED_TESTS run each shard's tests in an order of its own,
  # so that a test that leans on what another left behind fails; the seed is fixed per
  # shard (the program prints it), so a failing order is the same on the next run:
  # `<name>_tests --gtest_shuffle --gtest_random_seed=<seed>` with the shard's GTEST_
  # variables repeats it.
  # Q4_SHARDS_<name> before the call gives a big binary more shards: on two cores each
  # shard has to end well within the test command's five minutes a test.
  set(shards 4)
  if(DEFINED Q4_SHARDS_${name})
    set(shards ${Q4_SHARDS_${name}})
  endif()
  set_property(GLOBAL PROPERTY q4_shards_${name} ${shards})
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    set(order "")
    if(name IN_LIST Q4_SHUFFLED_TESTS)
      math(EXPR seed "${Q4_TEST_SEED} + ${i}")
      set(order --gtest_shuffle --gtest_random_seed=${seed})
    endif()
    add_test(NAME ${name}/${i} COMMAND ${name}_tests ${order} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name}/${i} PROPERTIES ENVIRONMENT
      "Q4_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i};LP_NUM_THREADS=0")
  endforeach()
endfunction()
