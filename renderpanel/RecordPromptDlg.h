// CRecordVideoPromptDlg (template 227): the prompt after a recording. It shows the size of the new ".wmv"
// file, lets the user name the recording, renames the video and its ".jpg" thumbnail in one step each, lists
// the video in the media-player source's panel and, on request, hands it to the main window for upload. The
// render panel builds it when a recording ends and runs it modally once the right-hand panel shows its
// recordings. UI thread.
#pragma once

#include "interfaces/SourcePanelMessages.h"
#include "skin/AutoAnswered.h"
#include "skin/BmpBkDlg.h"
#include "skin/MyBitmap.h"

class IMessageBoxHost;

constexpr UINT IDD_RECORD_PROMPT = 227;
constexpr int IDC_PROMPT_SAVE = 2002;
constexpr int IDC_PROMPT_PUBLISH = 2001;
constexpr int IDC_PROMPT_NAME_LABEL = 1539;
constexpr int IDC_PROMPT_NAME = 1074;
// Names of recordings and photos: at most this many characters, none of string 845's.
constexpr int kMaxMediaNameLength = 128;

// The name as typed, trimmed; empty when it is refused (blank, too long, or holding a character a file name
// may not hold).
CString CheckMediaName(const CString& typed);

class CRecordVideoPromptDlg : public CBmpBkDlg, public CAutoAnswered<CRecordVideoPromptDlg> {
public:
    // recordPath: the render panel's path of the recording, read and updated in place; it outlives the
    // prompt. flags: kept for the callers; the prompt reads none. boxes (borrowed, it outlives the prompt)
    // shows the prompt's message boxes.
    CRecordVideoPromptDlg(CWnd* parent, const CString& message, const CString& caption,
                          const CString& defaultName, CString* recordPath, int iconType, ULONGLONG fileSize,
                          int flags, IMessageBoxHost& boxes);
    // With the boxes of the program's preview host (PreviewNeighbours).
    CRecordVideoPromptDlg(CWnd* parent, const CString& message, const CString& caption,
                          const CString& defaultName, CString* recordPath, int iconType, ULONGLONG fileSize,
                          int flags);
    ~CRecordVideoPromptDlg() override;

    // Without an automatic answer (CAutoAnswered) the prompt waits for the user on a display and closes
    // itself (IDOK, nothing renamed) where there is none.

    CString GetSkinFile() override;
    void SetLanguageTexts() override;
    BOOL OnInitDialog() override;

    const CString& GetMessageText() const { return m_message; }
    const CString& GetDefaultName() const { return m_defaultName; }
    ULONGLONG GetFileSize() const { return m_fileSize; }

    // The buttons (also what their commands run).
    void OnSave();
    void OnSaveAndPublish();

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnPaint() override;

private:
    // True when the dialog may end: saved, or nothing left to save.
    bool Save();
    void RefuseName();
    LRESULT OnAutoAnswer(WPARAM wParam, LPARAM lParam);

    IMessageBoxHost& m_boxes;
    int m_iconType;
    CString m_caption;
    CString m_message;
    CString m_defaultName;
    CString* m_recordPath;
    CMyBitmap m_iconBitmap;
    ULONGLONG m_fileSize;
    CString m_publishPath;
};
