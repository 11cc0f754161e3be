// The common half of our video-source modules: the module object the program talks to (ISourceModule), a
// producer thread that delivers one picture per frame tick (42 ms) into the connected slot while the source
// runs, the negotiated picture size, and the settings panel as a plain child window of the parent the program
// gives. A module derives from it and supplies the pictures (ProduceFrame). The program's calls come on its
// UI thread; ProduceFrame runs on the producer thread.
//
// The panel paints its own background (it sits over the right panel's pages, which must not show through)
// and hands painting, sizing and its controls' commands to the module (the OnPanel hooks, UI thread).
//
// The panel's window functions are the program's own (a module is always loaded into the program, which
// exports them), so the panel lives in the program's window tree.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "interfaces/IRenderWndOperate.h"
#include "interfaces/ISourceAgent.h"
#include "interfaces/ISourceModule.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/UiTypes.h"

namespace modules {

constexpr int kTickMs = 42;
// The driver's packed size holds 10 bits per side.
constexpr int kMaxFrameSide = 1023;
// The panel's background: the right panel's own grey, so the panel reads as part of it.
constexpr COLORREF kPanelColour = RGB(245, 245, 245);
constexpr COLORREF kPanelTextColour = RGB(51, 51, 51);

class CSourceModuleBase : public ISourceModule {
public:
    HWND CreatePanel(HWND parent) override;
    int Stop() override;
    int Connect(IRenderWndOperate* render, ISourceAgent* agent, int width, int height) override;
    // Stops the source, destroys the panel and deletes the object.
    void Release() override;
    int Reserved5() override { return 0; }
    int GetFrameSize(int* width, int* height) override;
    // Any size of 1 to 1023 on each side is taken; the next picture has it.
    int SetFrameSize(int width, int height) override;
    // Starts the producer thread when connected; -1 when there is no slot yet.
    int Start() override;
    int Close() override { return Stop(); }
    int IsRunning() override { return m_running.load() ? 1 : 0; }

    HWND GetPanelWindow() const { return m_panel; }
    // Whether a slot is connected (Start can run).
    bool Connected() const { return m_agent != nullptr; }

protected:
    // panelClass: the class name of the module's panel; panelProc: its window procedure (null: the program's
    // default procedure).
    CSourceModuleBase(const wchar_t* panelClass, WNDPROC panelProc);
    virtual ~CSourceModuleBase();

    // Fills out (width x height x 3 bytes, bottom-up BGR, already sized) with the next picture; false when
    // there is nothing to deliver this tick (the slot keeps what it has).
    virtual bool ProduceFrame(std::vector<std::uint8_t>& out, int width, int height) = 0;
    // True when ProduceFrame would give, at width x height, the very picture it gave last: the slot is then
    // asked to keep the picture it holds, and ProduceFrame is called only when the slot no longer holds it.
    // Producer thread (and the thread that starts the source).
    virtual bool PictureUnchanged(int /*width*/, int /*height*/) { return false; }
    // True when Start delivers the first picture at once on the caller's thread (a source whose pictures are
    // ready without waiting, so the slot holds them as soon as the source is started).
    virtual bool DeliversAtStart() const { return false; }
    // Called on the producer thread as it starts and just before it ends.
    virtual void OnProducerStart() {}
    virtual void OnProducerEnd() {}

    // The panel's hooks, on the UI thread. Created: the panel exists (its controls are made here). Size: the
    // layout gave it a new client size. Paint: after the background is filled. Command: WM_COMMAND from a
    // control. Message: any other message; true when the module answered it (result set).
    virtual void OnPanelCreated(HWND /*panel*/) {}
    virtual void OnPanelSize(int /*width*/, int /*height*/) {}
    virtual void PaintPanel(HDC /*dc*/, const RECT& /*client*/) {}
    virtual void OnPanelCommand(int /*id*/, int /*code*/) {}
    virtual bool OnPanelMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT& /*result*/) {
        return false;
    }
    // The panel's font: the one its parent (the right panel) uses, so the controls match it.
    HFONT PanelFont() const;

private:
    static LRESULT PanelWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandlePanelMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Run();
    // One picture into the slot; false when there was none.
    bool DeliverOne(std::vector<std::uint8_t>& frame);

    const wchar_t* m_panelClass;
    WNDPROC m_panelProc;
    bool m_classRegistered = false;
    HWND m_panel = nullptr;
    HBRUSH m_background = nullptr;
    ISourceAgent* m_agent = nullptr;
    IRenderWndOperate* m_render = nullptr;
    std::atomic<int> m_width{480};
    std::atomic<int> m_height{360};
    std::atomic<bool> m_running{false};
    std::mutex m_stopLock;
    std::condition_variable m_stopSignal;
    bool m_stopRequested = false;
    std::thread m_producer;
};

}  // namespace modules
