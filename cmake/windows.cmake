# Windows trees (32-bit primary, 64-bit twin): the program, the core tests and
# the window tests. Test executables run under Wine, one process each, in a
# Wine prefix of this build tree's own.
enable_language(RC)

set(CMAKE_EXE_LINKER_FLAGS "${CMAKE_EXE_LINKER_FLAGS} -static -static-libgcc -static-libstdc++")
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
# Every function and datum in a section of its own, so the link can drop
# what the program never uses.
add_compile_options(-ffunction-sections -fdata-sections)
# Optimised for size: the program is small and quick to start, and nothing it
# does takes long enough for -O2 to show (the core's speed is measured in the
# native tree). Comes after the configuration's -O2, so it wins.
add_compile_options(-Os)

set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix)

# The native keyfolio-cli (scripts/test.sh builds the native tree first),
# which the tests that race the Windows programs against it start.
set(KEYFOLIO_NATIVE_CLI ${CMAKE_SOURCE_DIR}/build/native/keyfolio-cli CACHE FILEPATH
    "The native keyfolio-cli that the Windows programs are raced against")

# The tree's Wine prefix is made once, with its fonts, before any test that
# runs under Wine starts (the end of this file makes every test need it).
add_test(NAME wine_prefix
         COMMAND sh ${CMAKE_SOURCE_DIR}/cmake/wine-prefix.sh ${CMAKE_BINARY_DIR}/wineprefix)
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix)

# GoogleTest from the sources that Debian's googletest package ships.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

keyfolio_core_library(keyfolio_core)

file(GLOB CORE_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/core/*.cpp)
add_executable(core_tests ${CORE_TEST_SOURCES})
target_link_libraries(core_tests PRIVATE keyfolio_core gtest gtest_main)
target_compile_definitions(core_tests PRIVATE KEYFOLIO_FIXTURES="tests/fixtures")
add_test(NAME core_tests COMMAND core_tests WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
# The active ANSI code page follows the locale Wine starts in: 1252 for the
# run of every test, 1251 for a second run of the lower-casing tests.
set_tests_properties(core_tests PROPERTIES SKIP_RETURN_CODE 77
    ENVIRONMENT "LANG=en_US.UTF-8;LC_ALL=en_US.UTF-8;KEYFOLIO_EXPECT_ACP=1252")
add_test(NAME core_tests_cp1251 COMMAND core_tests --gtest_filter=AnsiLowerTest.*
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(core_tests_cp1251 PROPERTIES SKIP_RETURN_CODE 77
    ENVIRONMENT "LANG=ru_RU.UTF-8;LC_ALL=ru_RU.UTF-8;KEYFOLIO_EXPECT_ACP=1251")
# The program loads CNG's bcrypt.dll at its first use: a run in which Wine
# refuses the library, for the tests of what then fails and what still works.
add_test(NAME core_tests_without_cng COMMAND core_tests --gtest_filter=WithoutCng.*
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(core_tests_without_cng PROPERTIES SKIP_RETURN_CODE 77
    ENVIRONMENT "LANG=en_US.UTF-8;LC_ALL=en_US.UTF-8;WINEDLLOVERRIDES=bcrypt=;KEYFOLIO_EXPECT_NO_CNG=1")

# Writes the strong fixture file from this build's cryptography (CNG).
add_executable(make_strong_fixture ${CMAKE_SOURCE_DIR}/tools/make_strong_fixture.cpp)
target_link_libraries(make_strong_fixture PRIVATE keyfolio_core)

# The program's resources (templates, strings, menu, icon, bitmaps, and the
# manifest res/keyfolio.manifest, from which Windows starts it). The resource
# compiler names no dependency on the files the script takes in, so the
# manifest is named here: a change to it rebuilds the resources.
set(KEYFOLIO_RC ${CMAKE_SOURCE_DIR}/res/keyfolio.rc)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -I${CMAKE_SOURCE_DIR}/res")
set_source_files_properties(${KEYFOLIO_RC} PROPERTIES
    OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/res/keyfolio.manifest;${CMAKE_SOURCE_DIR}/res/version_info.rc;${KEYFOLIO_GENERATED_DIR}/keyfolio_version.h")

file(GLOB FRAMEWORK_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/framework/*.cpp)
file(GLOB UI_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/ui/*.cpp ${CMAKE_SOURCE_DIR}/app/*.cpp)
list(FILTER UI_SOURCES EXCLUDE REGEX ".*/app/main\\.cpp$")
# No comctl32 import: the manifest's version 6 comes with the first window,
# and the common controls' classes are registered when a window first needs
# one (framework/common_controls.h).
set(WIN_LIBS user32 gdi32 kernel32)

if(FRAMEWORK_SOURCES AND UI_SOURCES AND EXISTS ${KEYFOLIO_RC})
    # framework/, ui/ and app/ with the guide's context numbers, and the
    # resource script's ids (res/resource.h, included by its bare name), on
    # the core.
    add_library(keyfolio_ui STATIC ${FRAMEWORK_SOURCES} ${UI_SOURCES})
    target_include_directories(keyfolio_ui PUBLIC ${FRAMEWORK_INCLUDE_DIR} ${UI_INCLUDE_DIR}
                                                  ${APP_INCLUDE_DIR} ${HELP_INCLUDE_DIR}
                                                  ${CMAKE_SOURCE_DIR}/res)
    target_link_libraries(keyfolio_ui PUBLIC keyfolio_core ${WIN_LIBS})

    add_library(keyfolio_res OBJECT ${KEYFOLIO_RC})

    add_executable(keyfolio WIN32 ${CMAKE_SOURCE_DIR}/app/main.cpp
                            ${CMAKE_SOURCE_DIR}/app/quiet_terminate.cpp $<TARGET_OBJECTS:keyfolio_res>)
    target_link_libraries(keyfolio PRIVATE keyfolio_ui)
    # The program ships as one small file: unused code and data are dropped
    # at link time, and the debug information goes into keyfolio.debug
    # beside it (found by debuggers through the file's debug link).
    target_link_options(keyfolio PRIVATE -Wl,--gc-sections)
    string(REGEX REPLACE "g\\+\\+(-posix)?$" "objcopy" KEYFOLIO_OBJCOPY ${CMAKE_CXX_COMPILER})
    add_custom_command(TARGET keyfolio POST_BUILD
        COMMAND ${KEYFOLIO_OBJCOPY} --only-keep-debug keyfolio.exe keyfolio.debug
        COMMAND ${KEYFOLIO_OBJCOPY} --strip-all --add-gnu-debuglink=keyfolio.debug keyfolio.exe
        WORKING_DIRECTORY $<TARGET_FILE_DIR:keyfolio>
        VERBATIM)
    # The program with Import (its progress window), Export, merging, its
    # settings' move, Argon2 (about 27 KB) and the key's derivation on a
    # thread of its own behind a wait window: about 650 KB in the 32-bit
    # tree.
    set(KEYFOLIO_MAX_EXE_BYTES 675840)

    # Window tests: the real dialogs from the real templates, in-process.
    file(GLOB UI_TEST_DIRS LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/ui/*)
    foreach(dir ${UI_TEST_DIRS})
        if(IS_DIRECTORY ${dir})
            get_filename_component(group ${dir} NAME)
            file(GLOB group_sources CONFIGURE_DEPENDS ${dir}/*.cpp ${CMAKE_SOURCE_DIR}/tests/ui/support/*.cpp)
            if(group STREQUAL "support")
                continue()
            endif()
            add_executable(ui_${group}_tests ${group_sources} $<TARGET_OBJECTS:keyfolio_res>)
            target_include_directories(ui_${group}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/ui
                                       ${TESTS_INCLUDE_DIR})
            target_link_libraries(ui_${group}_tests PRIVATE keyfolio_ui gtest)
            add_test(NAME ui_${group}_tests COMMAND ui_${group}_tests)
            set_tests_properties(ui_${group}_tests PROPERTIES SKIP_RETURN_CODE 77)
        endif()
    endforeach()

    # The start-up tests run the built program itself, twice at once and under
    # other names.
    if(TARGET ui_app_tests)
        add_dependencies(ui_app_tests keyfolio keyfolio-cli)
    endif()
    # The settings tests start the built program too, with folders of their own.
    if(TARGET ui_settings_tests)
        add_dependencies(ui_settings_tests keyfolio)
    endif()

    # Every window test and every program the tests start share the settings
    # file "keyfolio.ini" of the one Wine prefix, which the platform rewrites
    # whole at each change: they take turns.
    foreach(dir ${UI_TEST_DIRS})
        get_filename_component(group ${dir} NAME)
        if(TEST ui_${group}_tests)
            set_tests_properties(ui_${group}_tests PROPERTIES RESOURCE_LOCK keyfolio_ini
                ENVIRONMENT "LANG=en_US.UTF-8;LC_ALL=en_US.UTF-8")
        endif()
    endforeach()

    # The display-scale tests run in the tree's prefix (96 dpi, 100%) and again
    # in a prefix of each larger scale of their own, made with that scale.
    if(TARGET ui_dpi_tests)
        foreach(dpi 120 144 192)
            add_test(NAME ui_dpi_tests_${dpi}
                     COMMAND sh ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh
                             ${CMAKE_BINARY_DIR}/wineprefix-dpi${dpi} $<TARGET_FILE:ui_dpi_tests>)
            set_tests_properties(ui_dpi_tests_${dpi} PROPERTIES SKIP_RETURN_CODE 77
                ENVIRONMENT "KEYFOLIO_TEST_DPI=${dpi}")
        endforeach()
    endif()

    # The window beside the native keyfolio-cli, started through Wine as a
    # Linux program; with the main window's workflow pieces.
    if(TARGET ui_race_tests)
        target_sources(ui_race_tests PRIVATE
                       ${CMAKE_SOURCE_DIR}/tests/ui/main_workflow/workflow_support.cpp)
        target_compile_definitions(ui_race_tests PRIVATE
            KEYFOLIO_NATIVE_CLI="${KEYFOLIO_NATIVE_CLI}"
            KEYFOLIO_NATIVE_LOOP="${CMAKE_SOURCE_DIR}/tests/ui/race/native_add_loop.sh")
    endif()

    # The default database's tests ask the shell for its folders themselves.
    if(TARGET ui_paths_tests)
        target_link_libraries(ui_paths_tests PRIVATE shell32)
    endif()

    # Another program that sends the password field clipboard commands.
    if(TARGET ui_password_edit_tests)
        add_executable(send_message WIN32 ${CMAKE_SOURCE_DIR}/tests/ui/password_edit/send_message.c)
        add_dependencies(ui_password_edit_tests send_message)
    endif()

    # The program that the launch tests start for real through the shell.
    if(TARGET ui_launch_tests)
        add_executable(echo_args WIN32 ${CMAKE_SOURCE_DIR}/tests/ui/launch/echo_args.c)
        add_dependencies(ui_launch_tests echo_args)
    endif()

    # The user guide keyfolio.chm beside the program. Each group of window
    # tests runs from a folder of its own, where no guide lies, so Help there
    # takes the ".HLP" path unless a test places the guide beside itself; the
    # start-up tests stay beside the program they start, the launch tests
    # beside the program they launch.
    foreach(dir ${UI_TEST_DIRS})
        get_filename_component(group ${dir} NAME)
        if(TARGET ui_${group}_tests AND NOT group STREQUAL "app")
            set_target_properties(ui_${group}_tests PROPERTIES
                RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/ui-tests/${group})
        endif()
    endforeach()
    if(TARGET echo_args)
        set_target_properties(echo_args PROPERTIES
            RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/ui-tests/launch)
    endif()
    if(TARGET send_message)
        set_target_properties(send_message PROPERTIES
            RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/ui-tests/password_edit)
    endif()
    include(${CMAKE_SOURCE_DIR}/cmake/help.cmake)
    add_dependencies(keyfolio keyfolio_help)
endif()

# The program is one file that runs on a clean Windows: checked on the built
# executable itself, which needs no Wine.
if(TARGET keyfolio)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        set(KEYFOLIO_PE_FORMAT pei-x86-64)
    else()
        set(KEYFOLIO_PE_FORMAT pei-i386)
    endif()
    string(REGEX REPLACE "g\\+\\+(-posix)?$" "objdump" KEYFOLIO_OBJDUMP ${CMAKE_CXX_COMPILER})
    add_test(NAME keyfolio_executable
             COMMAND sh ${CMAKE_SOURCE_DIR}/cmake/check-executable.sh ${KEYFOLIO_OBJDUMP}
                     $<TARGET_FILE:keyfolio> ${KEYFOLIO_PE_FORMAT} "Windows GUI"
                     ${KEYFOLIO_MAX_EXE_BYTES})
endif()

# framework/ in layers: each file includes only those below it, read from the
# sources themselves.
include(${CMAKE_SOURCE_DIR}/cmake/framework_layering.cmake)

# The command-line companion: the console program keyfolio-cli.exe beside
# keyfolio.exe, with the same static run-time, and a manifest of its own
# (res/keyfolio-cli.manifest: no common controls, no DPI setting).
add_library(keyfolio_cli STATIC ${CLI_SOURCES})
target_include_directories(keyfolio_cli PUBLIC ${CLI_INCLUDE_DIR})
target_link_libraries(keyfolio_cli PUBLIC keyfolio_core shell32)
set_source_files_properties(${CMAKE_SOURCE_DIR}/res/keyfolio-cli.rc PROPERTIES
    OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/res/keyfolio-cli.manifest;${CMAKE_SOURCE_DIR}/res/version_info.rc;${KEYFOLIO_GENERATED_DIR}/keyfolio_version.h")
add_executable(keyfolio-cli ${CMAKE_SOURCE_DIR}/cli/main.cpp ${CMAKE_SOURCE_DIR}/res/keyfolio-cli.rc)
target_link_libraries(keyfolio-cli PRIVATE keyfolio_cli)
# Shipped stripped, as keyfolio.exe: its debug information goes into
# keyfolio-cli.debug beside it, found through the file's debug link.
string(REGEX REPLACE "g\\+\\+(-posix)?$" "objcopy" KEYFOLIO_CLI_OBJCOPY ${CMAKE_CXX_COMPILER})
add_custom_command(TARGET keyfolio-cli POST_BUILD
    COMMAND ${KEYFOLIO_CLI_OBJCOPY} --only-keep-debug keyfolio-cli.exe keyfolio-cli.debug
    COMMAND ${KEYFOLIO_CLI_OBJCOPY} --strip-all --add-gnu-debuglink=keyfolio-cli.debug keyfolio-cli.exe
    WORKING_DIRECTORY $<TARGET_FILE_DIR:keyfolio-cli>
    VERBATIM)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(KEYFOLIO_CLI_PE_FORMAT pei-x86-64)
else()
    set(KEYFOLIO_CLI_PE_FORMAT pei-i386)
endif()
string(REGEX REPLACE "g\\+\\+(-posix)?$" "objdump" KEYFOLIO_CLI_OBJDUMP ${CMAKE_CXX_COMPILER})
add_test(NAME keyfolio_cli_executable
         COMMAND sh ${CMAKE_SOURCE_DIR}/cmake/check-executable.sh ${KEYFOLIO_CLI_OBJDUMP}
                 $<TARGET_FILE:keyfolio-cli> ${KEYFOLIO_CLI_PE_FORMAT} "Windows CUI")

# The manifests as the built programs hold them, read back from keyfolio.exe
# and keyfolio-cli.exe beside the test by the system's own manifest reader.
if(TARGET keyfolio)
    add_executable(manifest_tests ${CMAKE_SOURCE_DIR}/tests/manifest/manifest_test.cpp)
    target_link_libraries(manifest_tests PRIVATE gtest gtest_main)
    add_dependencies(manifest_tests keyfolio keyfolio-cli)
    add_test(NAME manifest_tests COMMAND manifest_tests)
    set_tests_properties(manifest_tests PROPERTIES SKIP_RETURN_CODE 77)
endif()

# Its portable unit tests, and those that hold it against the system itself.
file(GLOB CLI_UNIT_TEST_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/tests/cli/unit/*.cpp ${CMAKE_SOURCE_DIR}/tests/cli/windows/*.cpp)
add_executable(cli_unit_tests ${CLI_UNIT_TEST_SOURCES})
target_include_directories(cli_unit_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/cli/unit
                           ${TESTS_INCLUDE_DIR})
target_link_libraries(cli_unit_tests PRIVATE keyfolio_cli gtest gtest_main)
# The Windows ones start the built tool too, beside them, and a second
# program that reads the database file in a loop as the programs read it.
add_executable(file_reader ${CMAKE_SOURCE_DIR}/tests/cli/windows/reader/file_reader.cpp)
target_link_libraries(file_reader PRIVATE keyfolio_core)
add_dependencies(cli_unit_tests keyfolio-cli file_reader)
add_test(NAME cli_unit_tests COMMAND cli_unit_tests)
set_tests_properties(cli_unit_tests PROPERTIES SKIP_RETURN_CODE 77)

# The tool itself under Wine on a database file the core wrote. It reads the
# generator's rules from the prefix's keyfolio.ini, which the window tests
# rewrite: it takes its turn with them.
add_executable(cli_smoke_database ${CMAKE_SOURCE_DIR}/tests/cli/smoke/make_database.cpp)
target_link_libraries(cli_smoke_database PRIVATE keyfolio_core)
add_test(NAME cli_smoke
         COMMAND sh ${CMAKE_SOURCE_DIR}/tests/cli/smoke/cli_smoke.sh
                 ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix
                 $<TARGET_FILE:keyfolio-cli> $<TARGET_FILE:cli_smoke_database>
                 ${CMAKE_BINARY_DIR}/cli-smoke)
set_tests_properties(cli_smoke PROPERTIES SKIP_RETURN_CODE 77 RESOURCE_LOCK keyfolio_ini)

# The tool and the native keyfolio-cli changing one large file at once: every
# change either reported saved is in the file. Skipped when the native tool
# is not built (scripts/test.sh builds the native tree first).
add_test(NAME two_builds_race
         COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/race/two_builds_race_test.py
                 ${KEYFOLIO_NATIVE_CLI} ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh
                 ${CMAKE_BINARY_DIR}/wineprefix $<TARGET_FILE:keyfolio-cli>
                 ${CMAKE_BINARY_DIR}/two-builds-race)
set_tests_properties(two_builds_race PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)

# Start-up benchmark (not a test): the program's start beside a bare dialog
# program's, run by bench/startup.sh.
add_executable(bare_dialog WIN32 ${CMAKE_SOURCE_DIR}/bench/startup/bare_dialog.c)
add_executable(startup_probe ${CMAKE_SOURCE_DIR}/bench/startup/startup_probe.cpp)
set_target_properties(bare_dialog startup_probe PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
# The program's two first windows from their templates and nothing else, for
# bench/startup.sh --templates.
if(TARGET keyfolio_res)
    add_executable(templates_only WIN32 ${CMAKE_SOURCE_DIR}/bench/startup/templates_only.c
                   $<TARGET_OBJECTS:keyfolio_res>)
    target_include_directories(templates_only PRIVATE ${CMAKE_SOURCE_DIR}/res)
    set_target_properties(templates_only PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()

# Which library sees which headers, as in the native tree, with the window
# program's library among them. The probes only compile: no Wine.
if(TARGET keyfolio_ui)
    keyfolio_layering_checks(keyfolio_core keyfolio_cli keyfolio_ui)
else()
    keyfolio_layering_checks(keyfolio_core keyfolio_cli)
endif()

include(${CMAKE_SOURCE_DIR}/cmake/release.cmake)

# Every other test of this tree waits for its Wine prefix (see wine_prefix
# above).
get_property(KEYFOLIO_WINDOWS_TESTS DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTY TESTS)
list(REMOVE_ITEM KEYFOLIO_WINDOWS_TESTS wine_prefix)
list(FILTER KEYFOLIO_WINDOWS_TESTS EXCLUDE REGEX "^layering: ")
set_tests_properties(${KEYFOLIO_WINDOWS_TESTS} PROPERTIES FIXTURES_REQUIRED wine_prefix)
