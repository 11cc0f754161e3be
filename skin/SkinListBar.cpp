/*
 * Adapts two concrete scroll bar classes to one interface through a template and picks between
 * them, or a registered factory's bar, when a list asks for one.
 */
#include "skin/SkinListBar.h"

#include "skin/SkinScrollStatic.h"

namespace {

// The picture-drawn bars of SkinScrollStatic behind the lists' bar interface.
template <class Bar, bool kVertical>
class CPictureListBar : public ISkinListBar {
public:
    CWnd& GetBarWindow() override { return m_bar; }
    void SetList(CListCtrl* list) override { m_bar.SetList(list); }
    BOOL LoadSkin(const wchar_t* iniFile) override { return m_bar.LoadSkin(iniFile); }
    int GetBarSize() override {
        // The branch not taken is discarded at compile time, so a horizontal Bar needs no
        // GetBarWidth, nor ClickAt or StopRepeat below.
        if constexpr (kVertical)
            return m_bar.GetBarWidth();
        else
            return m_bar.GetBarHeight();
    }
    void ClampThumb() override { m_bar.ClampThumb(); }
    void UpdateThumb() override { m_bar.UpdateThumb(); }
    void ClickAt(int x, int y) override {
        if constexpr (kVertical) m_bar.ClickAt(x, y);
    }
    void StopRepeat() override {
        if constexpr (kVertical) m_bar.StopRepeat();
    }

private:
    Bar m_bar;
};

SkinListBarFactory g_factory = nullptr;

}  // namespace

void SetSkinListBarFactory(SkinListBarFactory factory) {
    g_factory = factory;
}

std::unique_ptr<ISkinListBar> CreateSkinListBar(bool vertical) {
    if (g_factory != nullptr) {
        // A factory may return null for a direction it does not serve; the built-in bar then steps
        // in.
        if (auto bar = g_factory(vertical)) return bar;
    }
    if (vertical) return std::make_unique<CPictureListBar<CSkinVScrollStatic, true>>();
    return std::make_unique<CPictureListBar<CSkinHScrollStatic, false>>();
}
