# Checks that each library sees only what it may: for each row a small
# source that includes one header is compiled with one library's include
# folders (its own and, through its public links, those of what it builds
# on), outside the normal build. A row that must fail passes when the
# compiler cannot find the header; a row that must build passes when it
# builds. Every tree runs the rows of the libraries it has: the native tree
# those of the core and the command line, the Windows trees the window
# program's too.
#
# keyfolio_layering_checks(<core> <cli> [<ui>])
# <core> is the name given to keyfolio_core_library (its layers are
# <core>_platform, ...), <cli> the command line's library, <ui> the window
# program's (framework/, ui/ and app/), where the tree has one.
function(keyfolio_layering_checks core cli)
    set(ui "${ARGN}")
    set(rows
        "platform|database/info_database.h|refused"
        "platform|passgen/passgen.h|refused"
        "database|passgen/passgen.h|refused"
        "passgen|database/info_database.h|refused"
        "database|ui/keyfolio_dlg.h|refused"
        "passgen|framework/dialog.h|refused"
        "platform|secure_zero.h|builds"
        "database|database/info_database.h|builds"
        "database|file_layer.h|builds"
        "passgen|passgen/passgen.h|builds"
        "passgen|crt_random.h|builds"
        "database|keeper/keeper_session.h|refused"
        "passgen|keeper/keeper_session.h|refused"
        "keeper|ui/keyfolio_dlg.h|refused"
        "keeper|cli/session.h|refused"
        "keeper|keeper/keeper_session.h|builds"
        "keeper|transfer/csv_entries.h|refused"
        "database|transfer/csv.h|refused"
        "transfer|ui/keyfolio_dlg.h|refused"
        "transfer|cli/session.h|refused"
        "transfer|transfer/csv_entries.h|builds"
        "cli|cli/session.h|builds"
        "cli|transfer/csv_entries.h|builds"
        "cli|ui/keyfolio_dlg.h|refused"
        "cli|framework/dialog.h|refused"
        "cli|help/context_ids.h|refused"
        "cli|tests/core/memory_disk.h|refused"
        "ui|ui/passgen_dlg.h|builds"
        "ui|framework/dialog.h|builds"
        "ui|help/context_ids.h|builds"
        "ui|keeper/keeper_session.h|builds"
        "ui|cli/session.h|refused"
        "ui|tests/core/memory_disk.h|refused")
    set(index 0)
    foreach(row IN LISTS rows)
        string(REPLACE "|" ";" fields "${row}")
        list(GET fields 0 layer)
        list(GET fields 1 header)
        list(GET fields 2 outcome)
        math(EXPR index "${index} + 1")
        if(layer STREQUAL "cli")
            set(library ${cli})
        elseif(layer STREQUAL "ui")
            set(library ${ui})
        else()
            set(library ${core}_${layer})
        endif()
        if(NOT library OR NOT TARGET ${library})
            continue()
        endif()
        set(probe layering_probe_${index})
        set(source ${CMAKE_BINARY_DIR}/layering/${probe}.cpp)
        file(WRITE ${source} "#include \"${header}\"\n")
        add_library(${probe} OBJECT EXCLUDE_FROM_ALL ${source})
        target_include_directories(${probe} PRIVATE
            $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
        set(name "layering: ${layer} ${outcome} ${header}")
        add_test(NAME "${name}"
            COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${probe})
        # The probes build in this tree's own build system: one at a time.
        set_tests_properties("${name}" PROPERTIES RESOURCE_LOCK layering_build)
        if(outcome STREQUAL "refused")
            set_tests_properties("${name}" PROPERTIES
                PASS_REGULAR_EXPRESSION "No such file or directory")
        endif()
    endforeach()
endfunction()
