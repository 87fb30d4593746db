// The entries of a database in the order the window's list shows them.
#pragma once

#include "database/info_database.h"

#include <string>
#include <vector>

// Every description held, sorted with DescriptionBefore.
std::vector<std::string> SortedDescriptions(const CInfoDatabase& database);
