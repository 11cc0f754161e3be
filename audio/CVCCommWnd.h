// The client audio and score channel: other programs of the user register a window with the channel's
// message-only window, switch the 48 kHz audio feed on and off, and are told of every audio block written to
// the audio mapping and of every new score in the package mapping (CSharedMemory). The render panel owns one.
//
// Threads: Init, UnInit, the window and the score block on the UI thread; IsAudioWanted, WriteAudioBlock and
// WritePackage on the sound module's thread. The channel lock guards the audio-wanted flag and the client
// list, so a post from the sound thread never walks a list that the UI thread is changing.
#pragma once

#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/sys/CriticalSection.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/WindowMessages.h"

class IClientChannelNeighbours;

constexpr UINT VCCOMMWND_MSG_REGISTER = WM_USER + 100;
constexpr UINT VCCOMMWND_MSG_UNREGISTER = WM_USER + 101;
constexpr UINT VCCOMMWND_MSG_GETVCAUDIODATA_START = WM_USER + 102;
constexpr UINT VCCOMMWND_MSG_BLOCKSIZE = WM_USER + 103;
constexpr UINT VCCOMMWND_MSG_GETVCAUDIODATA_STOP = WM_USER + 104;
constexpr UINT VCCOMMWND_MSG_AUDIODATA = WM_USER + 106;
constexpr UINT VCCOMMWND_MSG_TOTALGRADE = WM_USER + 109;
constexpr UINT VCCOMMWND_MSG_SOUNDTEST_STATE = WM_USER + 110;
constexpr UINT VCCOMMWND_MSG_SOFTMIX = WM_USER + 111;
constexpr UINT VCCOMMWND_MSG_SHOW_SOURCE = WM_USER + 112;
constexpr UINT VCCOMMWND_MSG_SHOW_SOUNDTEST = WM_USER + 113;
constexpr UINT VCCOMMWND_MSG_SHOW_SETTINGS = WM_USER + 114;
constexpr UINT VCCOMMWND_MSG_SOURCE_KIND = WM_USER + 119;

// The names other programs find the channel by, character for character.
constexpr char kPackageMappingName[] = "8598F863-FC74-4801-B455-B5CA0443F70D";
constexpr char kAudioMappingName[] = "837C51A7-AD50-4c7e-A12C-9C2868F9F495";
constexpr wchar_t kChannelClassName[] = L"575CC512-35C6-458b-8D53-64686F97433F";
constexpr wchar_t kChannelWindowTitle[] = L"87BED611-5FA3-40e5-96B1-AAAC3EB11EC2";

constexpr DWORD kPackageMappingSize = 882000;
constexpr DWORD kAudioMappingSize = 718204;
constexpr DWORD kAudioRingOffset = 334204;
constexpr DWORD kAudioRingSize = 384000;
constexpr int kAudioRingRate = 48000;
constexpr int kAudioBlockBytes = 13824;

class CVCCommWnd {
public:
    // The messages the channel's window takes from other processes: what clients send. Everything else from
    // outside, WM_CLOSE and the channel's own outgoing numbers included, is not theirs to send.
    static constexpr UINT kMessagesFromOutside[] = {
        VCCOMMWND_MSG_REGISTER,
        VCCOMMWND_MSG_UNREGISTER,
        VCCOMMWND_MSG_GETVCAUDIODATA_START,
        VCCOMMWND_MSG_GETVCAUDIODATA_STOP,
        VCCOMMWND_MSG_SOUNDTEST_STATE,
        VCCOMMWND_MSG_SOFTMIX,
        VCCOMMWND_MSG_SHOW_SOURCE,
        VCCOMMWND_MSG_SHOW_SOUNDTEST,
        VCCOMMWND_MSG_SHOW_SETTINGS,
    };
    // Of those, the ones whose wParam is the client's window, which the channel answers, registers or lets
    // go: from outside, only a window of the sending program.
    static constexpr UINT kAnsweredToSender[] = {
        VCCOMMWND_MSG_REGISTER,
        VCCOMMWND_MSG_UNREGISTER,
        VCCOMMWND_MSG_GETVCAUDIODATA_START,
    };

    CVCCommWnd();
    virtual ~CVCCommWnd();
    CVCCommWnd(const CVCCommWnd&) = delete;
    CVCCommWnd& operator=(const CVCCommWnd&) = delete;

    // The five values of IPartSoftMixOutput::GetFormat, in its order: rate, channels, the third value
    // (written to the audio mapping for readers) and the two part limits (0 or less: their defaults).
    [[nodiscard]] bool Init(int sampleRate, int channels, int third, int firstLimit, int secondLimit);
    void UnInit();
    bool IsInitialised() const { return m_initialised; }

    // Borrowed; null puts back the absent neighbours, which log each kind of call once as an error.
    void SetNeighbours(IClientChannelNeighbours* neighbours);

    bool AddClient(HWND client);
    void RemoveClient(HWND client);
    void PostToClients(UINT message, WPARAM wParam, LPARAM lParam);
    std::vector<HWND> Clients();

    void OnGetAudioDataStart();
    void OnGetAudioDataStop();
    bool IsAudioWanted();

    // Writes one 13824-byte block to the audio ring at its write offset (wrapping at the ring's end), then
    // tells every client where it begins; tag goes with the message. False without the audio mapping.
    bool WriteAudioBlock(const BYTE* block, LPARAM tag);
    DWORD GetAudioWriteOffset() const { return m_audioWriteOffset; }
    // The package mapping of the process (CSharedMemory::WritePackage).
    int WritePackage(const BYTE* first, int firstLength, const BYTE* second, int secondLength);
    // Rewrites the score block and tells the clients. 1 when written, 0 without a header.
    int WriteTotalGrade(int value1, int value2, int value3, int value4, int value5, int value6,
                        const char* name);

    HWND GetWindow() const { return m_hwnd; }
    int GetBlockSize() const { return m_blockSize; }

private:
    bool InitMessageOnlyWindow();
    bool CreateShareMemory();
    void UnmapShareMemory();

    static LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void OnSoundTestState(int flag);
    void OnSoftMix(int on);
    void OnShowSource();
    void OnShowSoundTest();
    void OnShowSettings();

    CRITICAL_SECTION m_lock;
    bool m_audioWanted = false;
    HANDLE m_audioMapping = nullptr;
    BYTE* m_audioView = nullptr;
    DWORD m_audioWriteOffset = 0;
    // Set once the audio mapping was found cut short by a peer, so that the refusal is logged once.
    bool m_audioCutLogged = false;
    std::vector<HWND> m_clients;
    bool m_initialised = false;
    HWND m_hwnd = nullptr;
    int m_blockSize = 0;
    IClientChannelNeighbours* m_neighbours;
};
