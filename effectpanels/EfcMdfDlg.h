// CEfcMdfDlg: the modal editor of a running face mask: size, position, frame delay and blending. Each change
// goes at once to the running mask through the mask pool; "保存" also writes the values into the mask's
// package so that it starts with them next time, "取消" writes nothing. A mask gone from the pool, or a
// package that cannot be read, opens the editor with inert controls. UI thread.
#pragma once

#include <cstdint>

#include "effects/EfcFile.h"
#include "skin/BitmapSlider.h"
#include "skin/BmpBkDlg.h"
#include "skin/MyBitmap.h"

constexpr UINT IDD_EFC_MODIFY = 106;
constexpr int IDC_EFC_BLEND = 1145;
constexpr int IDC_EFC_SIZE = 1151;
constexpr int IDC_EFC_THUMB = 1153;
constexpr int IDC_EFC_POSITION = 1156;
constexpr int IDC_EFC_DELAY = 1161;
constexpr int IDC_EFC_SAVE = 1126;

class CEfcMdfDlg : public CBmpBkDlg {
public:
    CEfcMdfDlg(std::uint64_t itemId, CWnd* pParent);
    ~CEfcMdfDlg() override;

    BOOL OnInitDialog() override;
    CString GetSkinFile() override;
    void SetLanguageTexts() override;

    bool IsEditable() const { return m_editable != 0; }
    const CString& GetFilePath() const { return m_filePath; }
    CBitmapSlider& GetSizeSlider() { return m_size; }
    CBitmapSlider& GetPositionSlider() { return m_position; }
    CBitmapSlider& GetDelaySlider() { return m_delay; }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }

private:
    void LoadControls();
    void OnSizeReleased(NMHDR* header, LRESULT* result);
    void OnPositionReleased(NMHDR* header, LRESULT* result);
    void OnDelayReleased(NMHDR* header, LRESULT* result);
    void OnBlend();
    void OnSave();
    EfcHeader& Header() { return m_package.Get()->Header(); }

    std::uint64_t m_itemId = 0;
    CString m_filePath;
    int m_editable = 1;
    EfcFileRef m_package;
    CMyBitmap m_thumb;
    CBitmapSlider m_size, m_position, m_delay;
};
