// The saved-accounts file "Users/DeFault/Information.dat" below the install root: the accounts the login
// dialog remembers, most recent first, and their remember and auto-login flags. The login dialog writes it;
// the dialog and the main window's automatic login read it.
//
// Layout: the record text, one "%s,%s|%d,%d;" per account (user, password field, remember, auto-login), as
// L little-endian UTF-16 units each stored as u XOR V XOR L (V the low 16 bits of AccountsScrambleValue, L
// taken to 16 bits), then the 13-character marker and its zero unit, each XOR V: 2L + 28 bytes. The scramble
// only keeps the layout the program has always read; it protects nothing, so the password field is always
// written empty and the digests live in the secret store (AccountCredentials.h). The file is private to its
// user: written 0600 through a temporary file and a rename, and read only when it belongs to the user and
// has no group or other permission bits.
//
// Pure functions and file access; any thread, one writer at a time (the UI thread).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/CString.h"

struct SavedAccount {
    CString user;
    CString password;   // the 32 lower-case hex digits of the password's MD5 digest, or empty
    int remember = 0;   // 1: the digest stays stored
    int autoLogin = 0;  // 1: the main window logs in with this account at start
};

// The 32-bit value whose low 16 bits scramble the file, derived from a fixed seed and a fixed 28-character
// key text.
std::uint32_t AccountsScrambleValue();
// The 13 characters behind the record text.
const wchar_t* AccountsFileMarker();
constexpr int kAccountsMarkerUnits = 14;  // the marker and its zero unit
constexpr int kAccountsMarkerBytes = 2 * kAccountsMarkerUnits;

// GetRootPath() + "Users/DeFault/Information.dat".
CString GetSavedAccountsPath();

// The file's bytes for a record text, and the record text back from them (false when the bytes are too short,
// odd in length, or the marker does not match).
std::string EncodeSavedAccounts(const CString& records);
bool DecodeSavedAccounts(std::string_view bytes, CString& records);

// The plain record text of the file; empty when it is missing, unreadable, not private to this user (a
// Warning line), or its marker does not match.
CString ReadSavedAccounts(const CString& path);
// Writes the record text, creating the folder when needed: a 0600 temporary file beside it, renamed over
// the file. False (after an Error line) when nothing could be written; the old file then stays.
bool WriteSavedAccounts(const CString& path, const CString& records);

// True when the name can be a record's user: not empty and without ",", "|" or ";", which would split
// every later record.
bool IsStorableAccountName(const CString& user);

// The records of a text in order. Parsing stops at a record without "|", whose flags do not read as
// "%d,%d", or whose part before "|" holds no ","; earlier records stay.
std::vector<SavedAccount> ParseAccountRecords(const CString& text);
// "%s,%s|%d,%d;" of one account.
CString FormatAccountRecord(const SavedAccount& account);
// The record text after a login with current: the saved record of the same user (compared with case) is
// replaced by current's and put first; every other record follows in order; current goes first when no
// saved record matched.
CString BuildAccountsText(const std::vector<SavedAccount>& saved, const SavedAccount& current);
// The first saved account whose user equals name without regard to case; null when none.
const SavedAccount* FindSavedAccount(const std::vector<SavedAccount>& saved, const CString& name);
