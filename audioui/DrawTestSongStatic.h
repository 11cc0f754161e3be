// CDrawTestSongStatic: the sound test's two-line karaoke lyric display. Idle, it shows the program's slogan
// over both lines (its first words at the upper left, the rest at the lower right); while the test song
// plays, the current line and the next one, the active line split at its progress into a sung part (yellow,
// red outline) and the rest (blue, black outline). A line or slogan too long for the display is drawn
// smaller, so that it shows whole inside it. Painted with anti-aliased text paths into a memory bitmap. UI
// thread.
#pragma once

#include <vector>

#include "platform/mfc/CWnd.h"

class CDrawTestSongStatic : public CWnd {
public:
    static constexpr int kDataSize = 94500;

    CDrawTestSongStatic();
    ~CDrawTestSongStatic() override;

    // Progress above 1 counts as 1. An odd index puts the next line on top and the current one below.
    void SetLines(const CString& current, const CString& next, int index, int nextLine, float progress);
    void SetIdle(bool idle);
    // Copies a block of kDataSize bytes; nothing of the program calls it.
    void SetData(const BYTE* data);

    bool IsIdle() const { return m_idle; }
    int GetLineIndex() const { return m_lineIndex; }
    int GetNextLineFlag() const { return m_nextLine; }
    float GetProgress() const { return m_progress; }
    const CString& GetUpperText() const { return m_upperText; }
    const CString& GetLowerText() const { return m_lowerText; }
    // Where the last paint split the active line (client x), -1 when it drew no active line.
    int GetLastSplitX() const { return m_lastSplitX; }
    // The rectangle of the active line in the last paint (empty when none).
    CRect GetLastActiveRect() const { return m_lastActiveRect; }

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;

private:
    float m_sloganFill = 0;
    std::vector<BYTE> m_data;
    bool m_idle = true;
    int m_nextLine = 0;
    float m_progress = 0;
    int m_lineIndex = 0;
    CString m_upperText;
    CString m_lowerText;
    int m_lastSplitX = -1;
    CRect m_lastActiveRect;
};
