#include "core/AbsentNeighbour.h"

#include <mutex>
#include <set>
#include <string>

#include "core/Logger.h"

bool LogAbsentNeighbour(const char* seam, const char* call) {
    // Never destroyed: an absent neighbour may still be asked while the process's statics go.
    static auto* lock = new std::mutex;
    static auto* logged = new std::set<std::string>;
    {
        const std::lock_guard<std::mutex> guard(*lock);
        if (!logged->insert(std::string(seam) + "::" + call).second) return false;
    }
    LOG_AT(LOG_ERROR, "%s::%s asked while no %s is installed", seam, call, seam);
    return true;
}
