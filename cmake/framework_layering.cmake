# Checks that framework/ is built in layers: each of its files includes only
# framework files of a lower level (and its own header), the headers of
# platform/, and the system's. A framework file includes nothing of ui/, app/,
# cli/, res/, help/ or the core above platform/ (database/, passgen/, keeper/,
# transfer/). Included from the Windows tree, this adds the test; the test
# runs this same file as a script (cmake -P) on the sources.
#
# The levels, lowest first. A file's unit is its name without the extension
# (x.h and x.cpp are one unit); a file of framework/ that is not in the table
# fails the check until it is given its level.
set(KEYFOLIO_FRAMEWORK_LEVELS
    "1|access_keys common_controls dpi file_dialog program system_services wait_cursor window_placement"
    "2|dialog_template mapped_bitmap message_box wnd"
    "3|ddx"
    "4|dialog"
    "5|app dialog_dpi")

if(NOT CMAKE_SCRIPT_MODE_FILE)
    add_test(NAME framework_layering
             COMMAND ${CMAKE_COMMAND} -DKEYFOLIO_SOURCE_DIR=${CMAKE_SOURCE_DIR}
                     -P ${CMAKE_CURRENT_LIST_DIR}/framework_layering.cmake)
    return()
endif()

if(NOT KEYFOLIO_SOURCE_DIR)
    message(FATAL_ERROR "framework layering: give -DKEYFOLIO_SOURCE_DIR=<the sources>")
endif()
set(framework ${KEYFOLIO_SOURCE_DIR}/framework)

# The level of each unit, as framework_level_<unit>.
set(units "")
foreach(row IN LISTS KEYFOLIO_FRAMEWORK_LEVELS)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 level)
    list(GET fields 1 names)
    string(REPLACE " " ";" names "${names}")
    foreach(unit IN LISTS names)
        if(DEFINED framework_level_${unit})
            message(FATAL_ERROR "framework layering: ${unit} is in the table twice")
        endif()
        set(framework_level_${unit} ${level})
        list(APPEND units ${unit})
    endforeach()
endforeach()

# Folders whose headers a framework file may not include: the windows and the
# program above it, the program's resources and help, the core above
# platform/.
set(refused_folders ui app cli res help tests database passgen keeper transfer)

set(faults "")
file(GLOB sources ${framework}/*.h ${framework}/*.cpp)
list(SORT sources)
foreach(source IN LISTS sources)
    get_filename_component(file ${source} NAME)
    get_filename_component(unit ${source} NAME_WE)
    if(NOT DEFINED framework_level_${unit})
        list(APPEND faults "framework/${file}: not in the table of levels")
        continue()
    endif()
    set(level ${framework_level_${unit}})
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
        # A framework file named as "framework/x.h" or, beside the file, as "x.h".
        set(target "")
        if(header MATCHES "^framework/([^/]+)$")
            set(target ${CMAKE_MATCH_1})
        elseif(NOT header MATCHES "/" AND EXISTS ${framework}/${header})
            set(target ${header})
        endif()
        if(target)
            get_filename_component(target_unit ${target} NAME_WE)
            if(target_unit STREQUAL unit)
                continue()
            endif()
            if(NOT DEFINED framework_level_${target_unit})
                list(APPEND faults "framework/${file} includes ${header}, which is not in the table")
            elseif(NOT framework_level_${target_unit} LESS level)
                list(APPEND faults
                     "framework/${file} (level ${level}) includes ${header} (level ${framework_level_${target_unit}}): not below it")
            endif()
            continue()
        endif()
        # platform/, by its folder or by the header's name alone (its folder
        # is on the include path).
        if(header MATCHES "^platform/[^/]+$")
            if(EXISTS ${KEYFOLIO_SOURCE_DIR}/${header})
                continue()
            endif()
        elseif(NOT header MATCHES "/" AND EXISTS ${KEYFOLIO_SOURCE_DIR}/platform/${header})
            continue()
        endif()
        string(REGEX MATCH "^[^/]+" folder "${header}")
        set(found_in "")
        if(header MATCHES "/")
            list(FIND refused_folders ${folder} refused)
            if(NOT refused EQUAL -1)
                set(found_in ${folder})
            endif()
        else()
            foreach(other IN LISTS refused_folders)
                if(EXISTS ${KEYFOLIO_SOURCE_DIR}/${other}/${header})
                    set(found_in ${other})
                    break()
                endif()
            endforeach()
        endif()
        if(found_in)
            list(APPEND faults "framework/${file} includes ${header}, of ${found_in}/, above the framework")
        else()
            list(APPEND faults "framework/${file} includes ${header}, found in neither framework/ nor platform/")
        endif()
    endforeach()
endforeach()

if(faults)
    list(JOIN faults "\n  " listed)
    message(FATAL_ERROR "framework layering (cmake/framework_layering.cmake):\n  ${listed}")
endif()
message(STATUS "framework layering: every include of framework/ points to a lower level")
