// The order in which the window's list shows descriptions.
#pragma once

#include <string>
#include <vector>

// True when the description `a` comes before `b` (both in the database's
// code page). On Windows the list sorts with the user's locale without
// regard to case (CompareStringA with NORM_IGNORECASE); natively the
// lower-cased bytes are compared (lower-casing as the database does for code
// page 1252). Texts equal that way are ordered by their bytes.
bool DescriptionBefore(const std::string& a, const std::string& b);

// Sorts `texts` by DescriptionBefore. Natively each text is lower-cased once
// for the whole sort, not at every comparison.
void SortDescriptions(std::vector<std::string>& texts);
