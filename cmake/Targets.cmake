# Helpers that turn a folder of sources into a target. Sources are globbed (re-checked at every
# build), so adding a file to a subsystem's folder needs no edit here.

# vinesnap_glob(<out-var> <dir>... [EXCLUDE <regex>])
function(vinesnap_glob out)
    cmake_parse_arguments(ARG "" "EXCLUDE" "" ${ARGN})
    set(files)
    foreach(dir IN LISTS ARG_UNPARSED_ARGUMENTS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
        list(APPEND files ${found})
    endforeach()
    if(ARG_EXCLUDE)
        list(FILTER files EXCLUDE REGEX "${ARG_EXCLUDE}")
    endif()
    list(SORT files)
    set(${out} ${files} PARENT_SCOPE)
endfunction()

# vinesnap_test_code(<target>)
# How the tests' own code is compiled; the game's libraries they test keep the build type's flags.
# GoogleTest and GoogleMock are parsed once per target instead of once per test file (a precompiled
# header serves only the flags it was made with, so each target makes its own). A test file's
# compile is mostly optimising GoogleTest's assertion and printer templates under the sanitizers'
# checks, which a test does not need: -Og keeps every check, and with the precompiled header a
# test file compiles in about a third of the processor time it took at -O2.
function(vinesnap_test_code target)
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
    if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
        target_compile_options(${target} PRIVATE -Og)
    endif()
endfunction()

# vinesnap_test_suite(<name> <dir> [EXCLUDE <regex>] LIBS <libs>...)
# One GoogleTest program per area of tests/, registered with CTest test by test.
function(vinesnap_test_suite name dir)
    cmake_parse_arguments(ARG "" "EXCLUDE" "LIBS" ${ARGN})
    if(ARG_EXCLUDE)
        vinesnap_glob(sources ${dir} EXCLUDE "${ARG_EXCLUDE}")
    else()
        vinesnap_glob(sources ${dir})
    endif()
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    if(TARGET vinesnap_test_support)
        target_link_libraries(${name} PRIVATE vinesnap_test_support)
    endif()
    target_compile_definitions(${name} PRIVATE
        VINESNAP_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
        VINESNAP_CONTENT_DIR="${VINESNAP_CONTENT_DIR}")
    vinesnap_test_code(${name})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${name})
endfunction()

# vinesnap_benchmark(<name> <dir> LIBS <libs>...)
function(vinesnap_benchmark name dir)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    vinesnap_glob(sources ${dir})
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
    if(TARGET vinesnap_bench_support)
        target_link_libraries(${name} PRIVATE vinesnap_bench_support)
    endif()
    target_compile_definitions(${name} PRIVATE VINESNAP_CONTENT_DIR="${VINESNAP_CONTENT_DIR}"
        VINESNAP_BENCH_DATA_DIR="${PROJECT_SOURCE_DIR}/bench/data")
    set_property(GLOBAL APPEND PROPERTY VINESNAP_BENCHMARKS ${name})
endfunction()
