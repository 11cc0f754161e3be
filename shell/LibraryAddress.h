// The machine's identity that the online library's start address carries: the network adapter's address, the
// agent code of the installation (PPID.ini beside the executable) and the disk id, and the address with them
// appended as a query. Every value is percent-encoded, so that a code or serial holding "&", "=", "#" or a
// blank cannot add or change a field of the query. Any thread.
#pragma once

#include "platform/base/CString.h"

class CGetHDSerial;

struct MachineIdentity {
    CString macText;  // "%02X-%02X-..." of the first six bytes of the first adapter; empty without one
    CString diskId;   // the first disk's serial, else the first adapter address any way finds
};

// Reads both from the system (the probe's roots).
MachineIdentity ReadMachineIdentity(CGetHDSerial& probe);

// "CODE" of section "myID" of folder/PPID.ini (at most 499 characters, trailing blanks trimmed); empty
// without the file or the key.
CString ReadAgentCode(const CString& folder);

// address with "?agentcode=" (or "&agentcode=" when it already holds a "?"), the code, "&mac=", "&version=",
// "&hd=" and their values appended; address as it stands when the agent code is empty.
CString WithIdentityQuery(const CString& address, const CString& agentCode, const MachineIdentity& identity,
                          const CString& version);
