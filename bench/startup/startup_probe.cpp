// Measures start-up: the time from starting a program to its window with a
// given caption being visible, for two programs started the same way in
// turn, several rounds; prints each median and their ratio.
// Usage: startup_probe ROUNDS EXE-A CAPTION-A EXE-B CAPTION-B [ARGS-A]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

struct Found {
    DWORD process;
    HWND window = nullptr;
};

BOOL CALLBACK Look(HWND window, LPARAM data) {
    auto* found = reinterpret_cast<Found*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == found->process && IsWindowVisible(window)) {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

// Seconds until a visible window captioned `caption` of the new process
// shows; -1 when none came within 30 s.
double StartAndTime(const std::string& command, const char* caption) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    LARGE_INTEGER start, now;
    QueryPerformanceCounter(&start);
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return -1;
    double elapsed = -1;
    for (;;) {
        HWND window = FindWindowA(nullptr, caption);
        if (window) {
            Found found{process.dwProcessId};
            EnumThreadWindows(GetWindowThreadProcessId(window, nullptr), Look,
                              reinterpret_cast<LPARAM>(&found));
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == process.dwProcessId && IsWindowVisible(window)) {
                QueryPerformanceCounter(&now);
                elapsed = Seconds(start, now);
                break;
            }
        }
        QueryPerformanceCounter(&now);
        if (Seconds(start, now) > 30)
            break;
        Sleep(0);
    }
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return elapsed;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr,
                     "usage: startup_probe ROUNDS EXE-A CAPTION-A EXE-B CAPTION-B [ARGS-A]\n");
        return 1;
    }
    const int rounds = std::atoi(argv[1]);
    std::string a = std::string("\"") + argv[2] + "\"";
    if (argc > 6)
        a += std::string(" \"") + argv[6] + "\"";
    const std::string b = std::string("\"") + argv[4] + "\"";
    std::vector<double> timesA, timesB;
    StartAndTime(b, argv[5]); // warm the file cache and the system's own start-up
    StartAndTime(a, argv[3]);
    for (int round = 0; round < rounds; ++round) {
        const double tb = StartAndTime(b, argv[5]);
        const double ta = StartAndTime(a, argv[3]);
        if (ta < 0 || tb < 0) {
            std::fprintf(stderr, "round %d: a window did not show\n", round);
            return 1;
        }
        timesA.push_back(ta);
        timesB.push_back(tb);
    }
    const double ma = Median(timesA), mb = Median(timesB);
    std::printf("%-28s median %8.1f ms\n", argv[2], ma * 1000);
    std::printf("%-28s median %8.1f ms\n", argv[4], mb * 1000);
    std::printf("ratio %.3f (%d rounds, alternated)\n", ma / mb, rounds);
    return 0;
}
