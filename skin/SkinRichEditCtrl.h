// CSkinRichEditCtrl: the rich edit control of a skinned dialog (the chat and notice panes). It frames itself
// like the skinned edit box, leaving its scroll bar alone, keeps its selection across focus changes, and
// appends coloured, indented lines. UI thread.
#pragma once

#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CRichEditCtrl.h"

class CSkinRichEditCtrl : public CRichEditCtrl {
public:
    CSkinRichEditCtrl();

    // Reads the [Edit] frame colour; the background is always white. Always succeeds.
    BOOL LoadSkin(const wchar_t* iniFile);

    // Appends text at the end with the paragraph's start indent (twips) and the text colour, and leaves the
    // caret at the end.
    void AppendText(int startIndent, const wchar_t* text, COLORREF colour);
    // AppendText of the text, then of a line break.
    void AppendLine(int startIndent, const wchar_t* text, COLORREF colour);
    // The whole content as RTF.
    CString GetRtfText();

    COLORREF GetFrameColor() const { return m_frameColor; }

protected:
    void OnPaint() override;
    void OnNcPaint() override;
    void OnSetFocus(CWnd* oldFocus) override;
    void OnKillFocus(CWnd* newFocus) override;

private:
    void PaintFrame();

    CHARFORMAT m_charFormat;
    PARAFORMAT m_paraFormat;
    COLORREF m_frameColor = 0xB99D7E;
    COLORREF m_backgroundColor = 0xFFFFFF;
    CBrush m_background;
    CPen m_framePen;
    CHARRANGE m_savedSelection{0, 0};
};
