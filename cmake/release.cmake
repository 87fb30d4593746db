# The release, in a Windows tree: each program's version resource read back
# by the system's own reader (equal to the build's version), and the package
# scripts/release.sh makes from this tree, installed, upgraded and removed in
# a fresh Wine prefix; in the 32-bit tree also the portable zip, unpacked and
# run (tests/release/release_test.sh).
add_executable(release_driver ${CMAKE_SOURCE_DIR}/tests/release/release_driver.cpp)
target_include_directories(release_driver PRIVATE ${CMAKE_SOURCE_DIR}/res)
target_link_libraries(release_driver PRIVATE ole32 uuid version shell32)
foreach(program keyfolio keyfolio-cli)
    if(TARGET ${program})
        add_test(NAME version_resource_${program}
                 COMMAND release_driver version $<TARGET_FILE:${program}> ${KEYFOLIO_VERSION})
        set_tests_properties(version_resource_${program} PROPERTIES SKIP_RETURN_CODE 77)
    endif()
endforeach()
if(TARGET keyfolio)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        set(KEYFOLIO_PACKAGE_ARCH x64)
    else()
        set(KEYFOLIO_PACKAGE_ARCH x86)
    endif()
    add_test(NAME release_packages
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/release/release_test.sh ${CMAKE_BINARY_DIR}
                     $<TARGET_FILE:release_driver> ${KEYFOLIO_PACKAGE_ARCH}
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(release_packages PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
endif()
