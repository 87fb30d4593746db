# The one version of Keyfolio: project(VERSION ...) in CMakeLists.txt, or
# -DKEYFOLIO_VERSION=MAJOR.MINOR.PATCH for a build of another number. It makes
# keyfolio_version.h (cmake/keyfolio_version.h.in) in the tree's generated/
# folder, which both programs' resources and keyfolio-cli --version read, and
# keyfolio-version.txt, the number alone, which scripts/release.sh names the
# packages by.
if(NOT KEYFOLIO_VERSION)
    set(KEYFOLIO_VERSION ${PROJECT_VERSION})
endif()
if(NOT KEYFOLIO_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "KEYFOLIO_VERSION must be MAJOR.MINOR.PATCH, not \"${KEYFOLIO_VERSION}\"")
endif()
set(KEYFOLIO_VERSION_MAJOR ${CMAKE_MATCH_1})
set(KEYFOLIO_VERSION_MINOR ${CMAKE_MATCH_2})
set(KEYFOLIO_VERSION_PATCH ${CMAKE_MATCH_3})
# A Windows Installer package takes at most 255.255.65535.
if(KEYFOLIO_VERSION_MAJOR GREATER 255 OR KEYFOLIO_VERSION_MINOR GREATER 255
   OR KEYFOLIO_VERSION_PATCH GREATER 65535)
    message(FATAL_ERROR "KEYFOLIO_VERSION ${KEYFOLIO_VERSION} is beyond 255.255.65535")
endif()
set(KEYFOLIO_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/keyfolio_version.h.in
               ${KEYFOLIO_GENERATED_DIR}/keyfolio_version.h @ONLY)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/keyfolio-version.txt CONTENT "${KEYFOLIO_VERSION}\n")
# Every target of the tree finds it by its bare name (the folder holds nothing
# else), the resource scripts too.
include_directories(${KEYFOLIO_GENERATED_DIR})
