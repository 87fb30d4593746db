# Checks that the core's layers see only what they may: for each row a small
# source that includes one header is compiled with one layer's include
# folders, outside the normal build. A row that must fail passes when the
# compiler cannot find the header; a row that must build passes when it builds.
function(keyfolio_layering_checks core)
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
        "transfer|transfer/csv_entries.h|builds")
    set(index 0)
    foreach(row IN LISTS rows)
        string(REPLACE "|" ";" fields "${row}")
        list(GET fields 0 layer)
        list(GET fields 1 header)
        list(GET fields 2 outcome)
        math(EXPR index "${index} + 1")
        set(probe layering_probe_${index})
        set(source ${CMAKE_BINARY_DIR}/layering/${probe}.cpp)
        file(WRITE ${source} "#include \"${header}\"\n")
        add_library(${probe} OBJECT EXCLUDE_FROM_ALL ${source})
        target_include_directories(${probe} PRIVATE
            $<TARGET_PROPERTY:${core}_${layer},INTERFACE_INCLUDE_DIRECTORIES>)
        set(name "layering: ${layer} ${outcome} ${header}")
        add_test(NAME "${name}"
            COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${probe})
        if(outcome STREQUAL "refused")
            set_tests_properties("${name}" PROPERTIES
                PASS_REGULAR_EXPRESSION "No such file or directory")
        endif()
    endforeach()
endfunction()
