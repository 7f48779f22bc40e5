# Shared helpers for the project's targets.

function(q4_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(Q4_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# q4_library(<folder>): a static library of every .cpp below the calling folder.
# New files are picked up without editing any CMakeLists.
function(q4_library name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  # A folder's main.cpp is a program's entry, not part of its library.
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(q4_${name} STATIC ${sources})
  target_include_directories(q4_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(q4_${name} PUBLIC Threads::Threads)
  q4_warnings(q4_${name})
endfunction()

# q4_test(<library>): one GoogleTest binary of every .cpp in tests/<library>/.
function(q4_test name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  target_link_libraries(${name}_tests PRIVATE q4_all GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name}_tests PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  q4_warnings(${name}_tests)
  gtest_discover_tests(${name}_tests
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "Q4_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
endfunction()
