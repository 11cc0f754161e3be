// CPhotoDlg (template 161): the modal dialog after a photo was taken. It shows the grabbed frame, proposes a
// file name, saves the frame as a JPEG file in the photo folder and hands the new picture to the slide-show
// source's panel, whose module writes its thumbnail. The preview's host runs it for each grabbed frame.
// UI thread.
#pragma once

#include "renderpanel/StaticEx.h"
#include "skin/AutoAnswered.h"
#include "skin/BmpBkDlg.h"
#include "video/VideoFrame.h"

class IPreviewHost;

constexpr UINT IDD_PHOTO = 161;
constexpr int IDC_PHOTO_VIEW = 1242;
constexpr int IDC_PHOTO_NAME = 1074;
constexpr int IDC_PHOTO_NAME_LABEL = 1075;
constexpr int IDC_PHOTO_SAVE = 1126;
constexpr int IDC_PHOTO_CLOSE = 1032;

class CPhotoDlg : public CBmpBkDlg, public CAutoAnswered<CPhotoDlg> {
public:
    // Takes a counted reference to frame; the proposed path is the settings' new photo name. host (borrowed,
    // it outlives the dialog) answers the frame view and the dialog's message boxes.
    CPhotoDlg(const VideoFrameRef& frame, CWnd* parent, IPreviewHost& host);
    // With the parent alone: the program's preview host (PreviewNeighbours).
    CPhotoDlg(const VideoFrameRef& frame, CWnd* parent);
    ~CPhotoDlg() override;

    // Without an automatic answer (CAutoAnswered) the dialog waits for the user on a display and closes
    // itself (nothing saved) where there is none.

    CString GetSkinFile() override;
    void SetLanguageTexts() override {}
    BOOL OnInitDialog() override;

    const CString& GetPhotoPath() const { return m_photoPath; }
    CStaticEx& PhotoView() { return m_photoView; }
    void OnSave();
    void OnClose() override;

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }

private:
    LRESULT OnAutoAnswer(WPARAM wParam, LPARAM lParam);

    CString m_photoPath;
    IPreviewHost& m_host;
    CStaticEx m_photoView;
    VideoFrameRef m_photoFrame;
};
