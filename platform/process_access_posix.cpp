#include "process_access.h"

#include <sys/prctl.h>

bool KeepOtherProcessesOut() {
    return prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
}
