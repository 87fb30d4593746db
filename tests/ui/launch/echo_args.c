/* A stand-in program for the launch tests: writes the command line it was
   started with and each argument it received, one per line, to the file named
   by the environment variable KEYFOLIO_ECHO_FILE. It writes a temporary file
   first and then renames it, so the test never reads a half-written file. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    (void)instance;
    (void)previous;
    (void)commandLine;
    (void)show;
    char target[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("KEYFOLIO_ECHO_FILE", target, sizeof target);
    if (length == 0 || length >= sizeof target)
        return 1;
    char temporary[MAX_PATH + 8];
    snprintf(temporary, sizeof temporary, "%s.tmp", target);

    FILE* out = fopen(temporary, "wb");
    if (!out)
        return 1;
    fprintf(out, "%s\n", GetCommandLineA());
    for (int i = 1; i < __argc; ++i)
        fprintf(out, "%s\n", __argv[i]);
    fclose(out);
    return MoveFileExA(temporary, target, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
