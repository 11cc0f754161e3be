// The program's own answers to the right-hand panel (CShellRightNeighbours over the shell's neighbours), for
// tests that host the real pages and windows; only the quit event is left alone, since setting it retires the
// download threads' neighbours for the rest of the test process.
#pragma once

#include "shell/ShellProgramNeighbours.h"
#include "shell/ShellRightNeighbours.h"

namespace paneltest {

class ProgramRightNeighbours : public CShellRightNeighbours {
public:
    ProgramRightNeighbours() : CShellRightNeighbours(m_shell) {}
    void SetQuitEvent() override {}

private:
    CShellNeighbours m_shell;
};

}  // namespace paneltest
