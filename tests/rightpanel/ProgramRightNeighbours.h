// The program's own answers to the right-hand panel (CShellRightNeighbours over the shell's neighbours), for
// tests that host the real pages and windows; only the quit event is left alone, since setting it retires the
// download threads' neighbours for the rest of the test process.
#pragma once

#include "shell/ShellProgramNeighbours.h"
#include "shell/ShellRightNeighbours.h"

namespace paneltest {

// The shell's neighbours, made before the right-hand panel's answers that are bound to them.
struct ProgramShell {
    CShellProgramNeighbours m_shell;
};

class ProgramRightNeighbours : private ProgramShell, public CShellRightNeighbours {
public:
    ProgramRightNeighbours() : CShellRightNeighbours(m_shell.Hosts()) {}
    void SetQuitEvent() override {}
    // The shell's song session, which the shell hands the tab bar.
    CSongSession& Session() { return m_shell.SongSession(); }
};

}  // namespace paneltest
