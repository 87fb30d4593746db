// The version the tool reports: the program's own.
#pragma once

inline constexpr char kKeyfolioVersion[] = "1.2.0";
