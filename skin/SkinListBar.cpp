#include "skin/SkinListBar.h"

#include "platform/mfc/CButton.h"

namespace {

class CNullSkinListBar : public ISkinListBar {
public:
    CWnd& GetBarWindow() override { return m_window; }
    void SetList(CListCtrl*) override {}
    BOOL LoadSkin(const wchar_t*) override { return FALSE; }
    int GetBarSize() override { return 0; }
    void ClampThumb() override {}
    void UpdateThumb() override {}

private:
    CStatic m_window;
};

SkinListBarFactory g_factory = nullptr;

}  // namespace

void SetSkinListBarFactory(SkinListBarFactory factory) {
    g_factory = factory;
}

std::unique_ptr<ISkinListBar> CreateSkinListBar(bool vertical) {
    if (g_factory != nullptr) {
        if (auto bar = g_factory(vertical)) return bar;
    }
    return std::make_unique<CNullSkinListBar>();
}
