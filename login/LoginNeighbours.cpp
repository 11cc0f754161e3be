#include "login/LoginNeighbours.h"

#include "core/AbsentNeighbour.h"

namespace {

// The login dialog's neighbours before the main window installed its own: no partner dialog, no main window
// to report to and no account server, so a login cannot start.
class CAbsentLoginNeighbours final : public ILoginNeighbours {
public:
    bool PartnerDialogExists() override {
        LogAbsentNeighbour("ILoginNeighbours", "PartnerDialogExists");
        return false;
    }
    void OpenPartnerDialog(int, CWnd*) override {
        LogAbsentNeighbour("ILoginNeighbours", "OpenPartnerDialog");
    }
    void ReleasePartnerDialog() override { LogAbsentNeighbour("ILoginNeighbours", "ReleasePartnerDialog"); }
    CString PartnerAccount() override {
        LogAbsentNeighbour("ILoginNeighbours", "PartnerAccount");
        return CString();
    }
    HWND MainWindow() override {
        LogAbsentNeighbour("ILoginNeighbours", "MainWindow");
        return nullptr;
    }
    CString AccountServerBase() override {
        LogAbsentNeighbour("ILoginNeighbours", "AccountServerBase");
        return CString();
    }
};

ILoginNeighbours*& Installed() {
    static ILoginNeighbours* installed = nullptr;
    return installed;
}

}  // namespace

namespace login_neighbours {

void Install(ILoginNeighbours* neighbours) {
    Installed() = neighbours;
}

ILoginNeighbours& Get() {
    static CAbsentLoginNeighbours absent;
    return Installed() ? *Installed() : absent;
}

}  // namespace login_neighbours
