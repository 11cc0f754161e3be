// CCommand: one record of a worker thread's command queue (see ThreadMgr.h), copied by value. The code says
// what to do, the flags how it was queued, and param and data carry the caller's payload: an integer or a
// pointer that the handler owns once the command was accepted. A value type; any thread.
#pragma once

#include "platform/base/WinTypes.h"

// Reserved command codes; a subclass's own codes are 0 and up.
constexpr int CMD_QUIT = -1;            // ends the worker's loop; never reaches OnCommand
constexpr int CMD_TEST_ALIVE = -2;      // liveness probe from the watchdog
constexpr int CMD_TEST_ALIVE_RSP = -3;  // a worker's answer to a probe, param = the answering manager
constexpr int CMD_TIMER = -4;           // timer tick, param = the timer id

// Command flags. A caller passes CMD_FLAG_TAIL (or CMD_FLAG_HEAD); the queue adds SENT or POSTED.
constexpr int CMD_FLAG_SENT = 1;    // the sender waits until the command has been handled
constexpr int CMD_FLAG_POSTED = 2;  // queued without waiting
constexpr int CMD_FLAG_HEAD = 4;
constexpr int CMD_FLAG_TAIL = 8;

class CCommand {
public:
    CCommand() = default;
    CCommand(int code, int flags, UINT_PTR param, void* data)
        : m_code(code), m_flags(flags), m_param(param), m_data(data) {}

    int GetCode() const { return m_code; }
    int GetFlags() const { return m_flags; }
    UINT_PTR GetParam() const { return m_param; }
    void* GetData() const { return m_data; }

private:
    int m_code = 0;
    int m_flags = 0;
    UINT_PTR m_param = 0;
    void* m_data = nullptr;
};
