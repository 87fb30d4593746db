// keyfolio-cli.exe, built beside the Windows tests, run as a program of its
// own: its command line, its environment and standard input, and what it
// wrote to standard output and error.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace cli_windows_test {

inline std::string FolderOf(const std::string& path) {
    return path.substr(0, path.find_last_of('\\'));
}

// keyfolio-cli.exe beside this test.
inline std::string Tool() {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    return FolderOf(self) + "\\keyfolio-cli.exe";
}

struct ToolRun {
    DWORD exitCode = 0xFFFFFFFF;
    std::string out, err;
};

// Reads a pipe to its end on a thread of its own, so neither pipe fills.
inline DWORD WINAPI DrainPipe(LPVOID parameter) {
    auto* pipe = static_cast<std::pair<HANDLE, std::string*>*>(parameter);
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(pipe->first, buffer, sizeof buffer, &got, nullptr) && got > 0)
        pipe->second->append(buffer, got);
    return 0;
}

// Runs the tool with `arguments` (the command line after its name) and
// `environment`, `input` on its standard input (then its end; none at all
// when empty); its exit code and output.
inline ToolRun RunTool(const std::string& arguments, std::vector<char> environment,
                       const std::string& input = "") {
    ToolRun run;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE outRead, outWrite, errRead, errWrite;
    HANDLE inRead = nullptr, inWrite = nullptr;
    if (!CreatePipe(&outRead, &outWrite, &inherit, 0) ||
        !CreatePipe(&errRead, &errWrite, &inherit, 0))
        return run;
    if (!input.empty() && !CreatePipe(&inRead, &inWrite, &inherit, 0))
        return run;
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    if (inWrite)
        SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    std::string command = "\"" + Tool() + "\" " + arguments;
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    PROCESS_INFORMATION process = {};
    const bool started = CreateProcessA(Tool().c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                                        environment.data(), nullptr, &startup, &process);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (inRead)
        CloseHandle(inRead);
    if (inWrite) {
        // The input is small: it fits the pipe, and the tool reads it when it will.
        DWORD written = 0;
        if (started)
            WriteFile(inWrite, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
        CloseHandle(inWrite);
    }
    if (started) {
        std::pair<HANDLE, std::string*> pipes[] = {{outRead, &run.out}, {errRead, &run.err}};
        HANDLE drains[] = {CreateThread(nullptr, 0, DrainPipe, &pipes[0], 0, nullptr),
                           CreateThread(nullptr, 0, DrainPipe, &pipes[1], 0, nullptr)};
        WaitForSingleObject(process.hProcess, INFINITE);
        WaitForMultipleObjects(2, drains, TRUE, INFINITE);
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(drains[0]);
        CloseHandle(drains[1]);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(outRead);
    CloseHandle(errRead);
    return run;
}

} // namespace cli_windows_test
