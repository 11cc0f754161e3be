/*
 * Keeps one borrowed host pointer for the program; while it is null, Get() answers with
 * AbsentPreviewHost().
 */
#include "renderpanel/PreviewNeighbours.h"

#include "renderpanel/PreviewHost.h"

namespace {

IPreviewHost* g_installed = nullptr;

}  // namespace

IPreviewHost& PreviewNeighbours::Get() {
    return g_installed != nullptr ? *g_installed : AbsentPreviewHost();
}

void PreviewNeighbours::Install(IPreviewHost* host) {
    g_installed = host;
}
