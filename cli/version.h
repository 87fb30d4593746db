// The version the tool reports: the program's own, the build's one version
// (keyfolio_version.h, made by cmake/version.cmake).
#pragma once

#include "keyfolio_version.h"

inline constexpr char kKeyfolioVersion[] = KEYFOLIO_VERSION_TEXT;
