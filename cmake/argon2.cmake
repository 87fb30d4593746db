# Argon2id, the strong file's key derivation: the reference implementation of
# Argon2 as the target Argon2::Argon2. Natively Debian's libargon2-dev; the
# Windows trees build the same sources, Debian's source package unpacked into
# third_party/argon2 by scripts/fetch-argon2.sh (the install script runs it),
# into the programs themselves.
if(NOT WIN32)
    find_path(ARGON2_INCLUDE_DIR argon2.h)
    find_library(ARGON2_LIBRARY argon2)
    if(NOT ARGON2_INCLUDE_DIR OR NOT ARGON2_LIBRARY)
        message(FATAL_ERROR "Argon2 is missing: install libargon2-dev (scripts/install-deps.sh)")
    endif()
    add_library(Argon2::Argon2 UNKNOWN IMPORTED)
    set_target_properties(Argon2::Argon2 PROPERTIES IMPORTED_LOCATION ${ARGON2_LIBRARY}
                                                    INTERFACE_INCLUDE_DIRECTORIES ${ARGON2_INCLUDE_DIR})
    return()
endif()

set(KEYFOLIO_ARGON2_SOURCE ${CMAKE_SOURCE_DIR}/third_party/argon2 CACHE PATH
    "Debian's argon2 source package, unpacked (scripts/fetch-argon2.sh)")
if(NOT EXISTS ${KEYFOLIO_ARGON2_SOURCE}/src/argon2.c)
    message(FATAL_ERROR "The Argon2 sources are missing from ${KEYFOLIO_ARGON2_SOURCE}: "
                        "run scripts/fetch-argon2.sh (scripts/install-deps.sh does)")
endif()
set(argon2_dir ${KEYFOLIO_ARGON2_SOURCE}/src)
# The SSE2 form of the memory filling where every processor of the target has
# it (x86-64), the portable one for 32-bit Windows, as Debian builds the
# library for amd64 and i386.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(argon2_fill ${argon2_dir}/opt.c)
else()
    set(argon2_fill ${argon2_dir}/ref.c)
endif()
add_library(keyfolio_argon2 STATIC
    ${argon2_dir}/argon2.c ${argon2_dir}/core.c ${argon2_dir}/encoding.c
    ${argon2_dir}/thread.c ${argon2_dir}/blake2/blake2b.c ${argon2_fill})
target_include_directories(keyfolio_argon2 SYSTEM PUBLIC ${KEYFOLIO_ARGON2_SOURCE}/include)
target_include_directories(keyfolio_argon2 PRIVATE ${argon2_dir})
# The library's own code, not ours: its warnings are not ours to mend, and
# the memory filling is the one place where speed matters more than size.
target_compile_options(keyfolio_argon2 PRIVATE -w -O2)
add_library(Argon2::Argon2 ALIAS keyfolio_argon2)
