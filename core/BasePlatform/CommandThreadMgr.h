// CCommandThreadMgr: the base of a worker that only runs the commands posted to it. Its thread starts with
// nothing to set up, ends with nothing to tear down, has no idle work and sleeps until a command comes; a
// subclass writes OnCommand and OnDropCommand, and overrides Init or Uninit only where it has something of
// its own to do there. The threads are CThreadMgr's: Init, Uninit, OnIdle and IdleWait run on the worker
// thread.
#pragma once

#include "core/BasePlatform/ThreadMgr.h"
#include "platform/base/WinTypes.h"

class CCommandThreadMgr : public CThreadMgr {
protected:
    BOOL Init() override { return TRUE; }
    void Uninit() override {}
    void OnIdle() override {}
    // Nothing to do between commands: the thread sleeps until one comes.
    DWORD IdleWait() override { return INFINITE; }
};
