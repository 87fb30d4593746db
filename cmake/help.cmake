# The user guide: the pages of help/ compiled with Free Pascal's chmcmd from
# help/keyfolio.hhp into keyfolio.chm beside the program, and the check that
# reads the compiled file back.
find_program(KEYFOLIO_CHMCMD chmcmd REQUIRED)
find_program(KEYFOLIO_CHMLS chmls REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

file(GLOB KEYFOLIO_HELP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/help/*)
set(KEYFOLIO_HELP_STAGE ${CMAKE_BINARY_DIR}/help-project)
set(KEYFOLIO_HELP_FILE ${CMAKE_BINARY_DIR}/keyfolio.chm)

# chmcmd takes the files the project names (#include lines too) from the
# current folder and writes the compiled file there, and it reports failures
# only in words: the project is compiled in a copy of help/ from which the
# old result has been removed, so a failed run leaves no file for the next
# step. That step gives the contexts the page names the viewer looks up.
add_custom_command(
    OUTPUT ${KEYFOLIO_HELP_FILE}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${KEYFOLIO_HELP_STAGE}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/help ${KEYFOLIO_HELP_STAGE}
    COMMAND ${CMAKE_COMMAND} -E chdir ${KEYFOLIO_HELP_STAGE} ${KEYFOLIO_CHMCMD} --verbosity 1
            keyfolio.hhp
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/chm-context-topics.py
            ${KEYFOLIO_CHMLS} ${KEYFOLIO_HELP_STAGE}/keyfolio.chm ${KEYFOLIO_HELP_STAGE}
            ${KEYFOLIO_HELP_FILE}
    DEPENDS ${KEYFOLIO_HELP_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/chm-context-topics.py
    COMMENT "Compiling the user guide keyfolio.chm"
    VERBATIM)
add_custom_target(keyfolio_help ALL DEPENDS ${KEYFOLIO_HELP_FILE})

# Every context of the map, and each dialog's context, opens a page that is
# in the file; every link of every page leads to a file in it.
add_test(NAME help_file
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/help/check_help_file.py
                 ${KEYFOLIO_CHMLS} ${KEYFOLIO_HELP_FILE} ${CMAKE_SOURCE_DIR}/help/context_ids.h)

# Every button, choice and label of each window with help, and every message
# of the string table, has its place in the guide.
add_test(NAME help_covers_program
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/help/check_guide_covers_program.py
                 ${KEYFOLIO_CHMLS} ${KEYFOLIO_HELP_FILE} ${CMAKE_SOURCE_DIR}/res/keyfolio.rc)
set_tests_properties(help_covers_program PROPERTIES PASS_REGULAR_EXPRESSION "1 passed, 0 failed")

# The help tests place the built guide beside themselves and run the built
# program with the guide beside it; they find both by their paths from their
# own folder.
if(TARGET ui_help_tests)
    get_target_property(help_tests_folder ui_help_tests RUNTIME_OUTPUT_DIRECTORY)
    file(RELATIVE_PATH built_guide ${help_tests_folder} ${KEYFOLIO_HELP_FILE})
    file(RELATIVE_PATH built_program ${help_tests_folder} ${CMAKE_BINARY_DIR}/keyfolio.exe)
    target_compile_definitions(ui_help_tests PRIVATE KEYFOLIO_BUILT_GUIDE="${built_guide}"
                                                     KEYFOLIO_BUILT_PROGRAM="${built_program}")
    add_dependencies(ui_help_tests keyfolio_help keyfolio)
endif()
