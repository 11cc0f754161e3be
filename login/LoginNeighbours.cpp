#include "login/LoginNeighbours.h"

#include "online/ServiceSettings.h"

CString ILoginNeighbours::AccountServerBase() {
    return GetServiceBase(ServiceServer::Account);
}

namespace {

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
    static ILoginNeighbours defaults;
    return Installed() ? *Installed() : defaults;
}

}  // namespace login_neighbours
