#include "cli/system_text.h"

#include <filesystem>

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    return arguments;
}

bool SystemPath(const std::string& path, std::string& systemPath) {
    systemPath = path;
    return true;
}

std::string ShownPath(const std::string& systemPath) {
    return systemPath;
}

std::string FullPath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path : full.lexically_normal().string();
}

bool WindowsFileNames() {
    return false;
}

const char* OutputLineEnd() {
    return "\n";
}
