# Native Linux tree: the portable core and its tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the benchmark on an unsanitised copy of the core.
# With -DKEYFOLIO_FUZZ=ON (and clang) the tree is the fuzzing tree instead.
# OpenSSL's libcrypto: the strong file's key derivation and cipher (the
# fuzzing tree needs it as much as the test tree).
find_package(OpenSSL REQUIRED COMPONENTS Crypto)

if(KEYFOLIO_FUZZ)
    include(${CMAKE_SOURCE_DIR}/cmake/fuzz.cmake)
    return()
endif()

find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

set(SANITIZE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)

keyfolio_core_library(keyfolio_core OPTIONS ${SANITIZE} LINK_OPTIONS ${SANITIZE})

file(GLOB CORE_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/core/*.cpp)
add_executable(core_tests ${CORE_TEST_SOURCES})
target_compile_options(core_tests PRIVATE ${SANITIZE})
target_link_libraries(core_tests PRIVATE keyfolio_core GTest::gtest GTest::gtest_main Threads::Threads)
target_compile_definitions(core_tests PRIVATE
    KEYFOLIO_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
add_test(NAME core_tests COMMAND core_tests)

# Writes the strong fixture file from this build's cryptography.
add_executable(make_strong_fixture ${CMAKE_SOURCE_DIR}/tools/make_strong_fixture.cpp)
target_compile_options(make_strong_fixture PRIVATE ${SANITIZE})
target_link_libraries(make_strong_fixture PRIVATE keyfolio_core)

# An unsanitised copy of the core, optimised: for what users run and for the
# benchmark.
keyfolio_core_library(keyfolio_core_plain OPTIONS -O2)

# The command-line companion users run: optimised, without the sanitizers.
add_library(keyfolio_cli_plain STATIC ${CLI_SOURCES})
target_compile_options(keyfolio_cli_plain PRIVATE -O2)
target_include_directories(keyfolio_cli_plain PUBLIC ${CLI_INCLUDE_DIR})
target_link_libraries(keyfolio_cli_plain PUBLIC keyfolio_core_plain)
add_executable(keyfolio-cli ${CMAKE_SOURCE_DIR}/cli/main.cpp)
target_compile_options(keyfolio-cli PRIVATE -O2)
target_link_libraries(keyfolio-cli PRIVATE keyfolio_cli_plain)
add_test(NAME cli_release_runs COMMAND keyfolio-cli --version)
set_tests_properties(cli_release_runs PROPERTIES PASS_REGULAR_EXPRESSION "^keyfolio-cli ${KEYFOLIO_VERSION_MAJOR}\\.${KEYFOLIO_VERSION_MINOR}\\.${KEYFOLIO_VERSION_PATCH}\r?\n")

# The same tool sanitised like the core, for the tests: its unit tests run
# in-process, its command tests run the executable itself.
add_library(keyfolio_cli STATIC ${CLI_SOURCES})
target_compile_options(keyfolio_cli PRIVATE ${SANITIZE})
target_include_directories(keyfolio_cli PUBLIC ${CLI_INCLUDE_DIR})
target_link_libraries(keyfolio_cli PUBLIC keyfolio_core)
keyfolio_layering_checks(keyfolio_core keyfolio_cli)

add_executable(keyfolio-cli-sanitized ${CMAKE_SOURCE_DIR}/cli/main.cpp)
target_compile_options(keyfolio-cli-sanitized PRIVATE ${SANITIZE})
target_link_libraries(keyfolio-cli-sanitized PRIVATE keyfolio_cli)

file(GLOB CLI_UNIT_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/cli/unit/*.cpp)
add_executable(cli_unit_tests ${CLI_UNIT_TEST_SOURCES})
target_compile_options(cli_unit_tests PRIVATE ${SANITIZE})
target_link_libraries(cli_unit_tests PRIVATE keyfolio_cli GTest::gtest GTest::gtest_main Threads::Threads)
add_test(NAME cli_unit_tests COMMAND cli_unit_tests)

file(GLOB CLI_RUN_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/cli/run/*.cpp)
add_executable(cli_run_tests ${CLI_RUN_TEST_SOURCES})
target_compile_options(cli_run_tests PRIVATE ${SANITIZE})
target_include_directories(cli_run_tests PRIVATE ${TESTS_INCLUDE_DIR})
target_link_libraries(cli_run_tests PRIVATE keyfolio_cli GTest::gtest GTest::gtest_main Threads::Threads)
target_compile_definitions(cli_run_tests PRIVATE
    KEYFOLIO_CLI="$<TARGET_FILE:keyfolio-cli-sanitized>"
    KEYFOLIO_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
add_dependencies(cli_run_tests keyfolio-cli-sanitized)
add_test(NAME cli_run_tests COMMAND cli_run_tests)
add_test(NAME sync_conflict_merge COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/sync/syncthing_conflict_test.py $<TARGET_FILE:keyfolio-cli>)

find_package(benchmark QUIET)
if(benchmark_FOUND AND EXISTS ${CMAKE_SOURCE_DIR}/bench)
    file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
    if(BENCH_SOURCES)
        add_executable(core_bench ${BENCH_SOURCES})
        target_compile_options(core_bench PRIVATE -O2)
        target_link_libraries(core_bench PRIVATE keyfolio_cli_plain keyfolio_core_plain
                                                 benchmark::benchmark Argon2::Argon2)
    endif()
endif()
