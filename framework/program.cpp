#include "framework/program.h"

namespace {
CProgram* g_program = nullptr;
} // namespace

CProgram::CProgram() {
    g_program = this;
}

CProgram::~CProgram() {
    if (g_program == this)
        g_program = nullptr;
}

CProgram* RunningProgram() {
    return g_program;
}

HINSTANCE AfxGetResourceHandle() {
    HINSTANCE module = g_program ? g_program->ResourceModule() : nullptr;
    return module ? module : GetModuleHandleA(nullptr);
}
