#include "desklyrics/DeskLyricNeighbours.h"

namespace DeskLyricNeighbours {

namespace {
IDeskLyricNeighbours g_defaults;
IDeskLyricNeighbours* g_installed = nullptr;
}  // namespace

IDeskLyricNeighbours& Get() {
    return g_installed != nullptr ? *g_installed : g_defaults;
}

void Install(IDeskLyricNeighbours* neighbours) {
    g_installed = neighbours;
}

}  // namespace DeskLyricNeighbours
