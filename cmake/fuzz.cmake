# Fuzzing tree (clang, -DKEYFOLIO_FUZZ=ON): the database loader fed arbitrary
# bytes by libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer, and
# the program that writes its seed corpus. The core is built with coverage
# instrumentation for the fuzzer; nothing else of the native tree is built.
set(FUZZ_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

keyfolio_core_library(keyfolio_core_fuzz OPTIONS ${FUZZ_SANITIZE} -fsanitize=fuzzer-no-link
    LINK_OPTIONS ${FUZZ_SANITIZE})

add_executable(load_fuzzer ${CMAKE_SOURCE_DIR}/tests/fuzz/load_fuzzer.cpp)
target_compile_options(load_fuzzer PRIVATE ${FUZZ_SANITIZE} -fsanitize=fuzzer)
target_link_options(load_fuzzer PRIVATE -fsanitize=fuzzer)
target_include_directories(load_fuzzer PRIVATE ${TESTS_INCLUDE_DIR})
target_link_libraries(load_fuzzer PRIVATE keyfolio_core_fuzz)

add_executable(make_load_corpus ${CMAKE_SOURCE_DIR}/tests/fuzz/make_corpus.cpp)
target_compile_options(make_load_corpus PRIVATE ${FUZZ_SANITIZE})
target_link_libraries(make_load_corpus PRIVATE keyfolio_core_fuzz)

# Every committed seed goes through the checks once, and the generator still
# makes exactly the committed seeds.
file(GLOB FUZZ_SEEDS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/*)
if(FUZZ_SEEDS)
    add_test(NAME load_fuzzer_seeds COMMAND load_fuzzer ${FUZZ_SEEDS})
endif()
add_test(NAME load_corpus_current
         COMMAND sh -c "rm -rf seeds && mkdir seeds && \"$1\" seeds && diff -r seeds \"$2\""
                 sh $<TARGET_FILE:make_load_corpus> ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
