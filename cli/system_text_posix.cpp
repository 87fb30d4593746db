#include "cli/system_text.h"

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

const char* OutputLineEnd() {
    return "\n";
}
