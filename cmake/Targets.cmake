# Sources are found by folder, so adding a file needs no change to the build.

function(kuvo3_find_sources result folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/*.cpp")
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# The standard headers that nearly every file needs, for precompiling.
set(KUVO3_STANDARD_HEADERS
    <algorithm> <array> <cmath> <coroutine> <filesystem> <functional> <map> <memory> <optional> <span> <string>
    <unordered_map> <variant> <vector> <fmt/format.h>)
set(KUVO3_MESSAGE_HEADERS <messages/Command.pb.h> <messages/Operation.pb.h> <messages/Painting.pb.h>)

# kuvo3_add_area(<name> [FOLDER <folder>] [SOURCES ...]): the library kuvo3_<name>, made of a folder, by default the
# current one.
function(kuvo3_add_area name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER" "SOURCES")
    cmake_path(APPEND CMAKE_CURRENT_SOURCE_DIR ${arg_FOLDER} OUTPUT_VARIABLE folder)
    kuvo3_find_sources(sources "${folder}")
    add_library(kuvo3_${name} STATIC ${sources} ${arg_SOURCES})
    target_include_directories(kuvo3_${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
endfunction()

# kuvo3_add_tests(<folder> <libraries>...): the program <folder>_tests, with each test known to CTest.
# KUVO3_TEST_TIMEOUT, if set, is the seconds that each test may take instead of 300.
function(kuvo3_add_tests folder)
    set(timeout 300)
    if(KUVO3_TEST_TIMEOUT)
        set(timeout ${KUVO3_TEST_TIMEOUT})
    endif()
    kuvo3_find_sources(sources "${CMAKE_CURRENT_SOURCE_DIR}/${folder}")
    add_executable(${folder}_tests ${sources})
    target_link_libraries(${folder}_tests PRIVATE ${ARGN} GTest::gmock GTest::gtest_main)
    target_include_directories(${folder}_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
    # Optimising test code costs more build time than it saves in running. -fPIC matches the precompiled headers.
    target_compile_options(${folder}_tests PRIVATE -O0 -fPIC)
    if(engine_test_support IN_LIST ARGN)
        set_target_properties(${folder}_tests PROPERTIES POSITION_INDEPENDENT_CODE OFF)
        target_precompile_headers(${folder}_tests REUSE_FROM engine_test_support)
    else()
        target_precompile_headers(${folder}_tests PRIVATE ${KUVO3_STANDARD_HEADERS} <gmock/gmock.h> <gtest/gtest.h>)
    endif()
    # The program runs under the wrapper that gives it a home of its own, which CTest takes for an emulator.
    if(own_home)
        set_target_properties(${folder}_tests PROPERTIES CROSSCOMPILING_EMULATOR "${own_home}")
    endif()
    gtest_discover_tests(${folder}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
        PROPERTIES TIMEOUT ${timeout} LABELS ${folder})
endfunction()

# kuvo3_add_benchmarks(<folder> <libraries>...): the program <folder>_bench.
function(kuvo3_add_benchmarks folder)
    kuvo3_find_sources(sources "${CMAKE_CURRENT_SOURCE_DIR}/${folder}")
    add_executable(${folder}_bench ${sources})
    target_link_libraries(${folder}_bench PRIVATE ${ARGN} benchmark::benchmark_main)
    target_include_directories(${folder}_bench PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/tests")
endfunction()
