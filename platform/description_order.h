// The order in which the window's list shows descriptions.
#pragma once

#include <string>

// True when the description `a` comes before `b` (both in the database's
// code page). On Windows the list sorts with the user's locale without
// regard to case (CompareStringA with NORM_IGNORECASE); natively the
// lower-cased bytes are compared (lower-casing as the database does for code
// page 1252). Texts equal that way are ordered by their bytes.
bool DescriptionBefore(const std::string& a, const std::string& b);
