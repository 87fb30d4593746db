// A second program for the Windows tests of saves while another program
// reads the database file: reads the file named by its first argument over
// and over, as the keyfolio programs read it (the whole file, then a
// comparison of the file with what was read), until the event named by its
// third argument is set. It sets the event named by its second argument once
// it has read the file a first time. Its exit code is the number of times it
// read the whole file (0: never). It stops by itself after two minutes.
#include "file_layer.h"

#include <windows.h>

#include <vector>

int main(int argc, char** argv) {
    if (argc != 4)
        return 0;
    const HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[2]);
    const HANDLE stop = OpenEventA(SYNCHRONIZE, FALSE, argv[3]);
    if (ready == nullptr || stop == nullptr)
        return 0;
    const ULONGLONG end = GetTickCount64() + 120000;
    FileLayer& files = SystemFileLayer();
    std::vector<unsigned char> bytes;
    DWORD reads = 0;
    while (WaitForSingleObject(stop, 0) == WAIT_TIMEOUT && GetTickCount64() < end) {
        if (files.ReadAll(argv[1], bytes) != FileLayer::ReadStatus::Ok)
            continue;
        files.ContentEquals(argv[1], bytes);
        if (++reads == 1)
            SetEvent(ready);
    }
    CloseHandle(ready);
    CloseHandle(stop);
    return static_cast<int>(reads);
}
