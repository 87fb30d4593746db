// The environment a Windows test starts a built program with.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace win_test {

// This process's environment with `changes` ("NAME=value") in place of the
// variables of the same names, as a block for CreateProcess.
inline std::vector<char> EnvironmentWith(const std::vector<std::string>& changes) {
    std::vector<char> block;
    char* strings = GetEnvironmentStringsA();
    for (const char* entry = strings; *entry; entry += std::strlen(entry) + 1) {
        const std::string text = entry;
        bool replaced = false;
        for (const std::string& change : changes) {
            const std::string name = change.substr(0, change.find('=') + 1);
            replaced =
                replaced || lstrcmpiA(text.substr(0, name.size()).c_str(), name.c_str()) == 0;
        }
        if (!replaced)
            block.insert(block.end(), text.c_str(), text.c_str() + text.size() + 1);
    }
    FreeEnvironmentStringsA(strings);
    for (const std::string& change : changes)
        block.insert(block.end(), change.c_str(), change.c_str() + change.size() + 1);
    block.push_back('\0');
    return block;
}

} // namespace win_test
