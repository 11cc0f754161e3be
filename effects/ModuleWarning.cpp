/*
 * Writes a warning's caption and text to the log and returns 1 without waiting for anyone.
 */
#include "effects/ModuleWarning.h"

#include "core/Logger.h"
#include "core/StringTable.h"

int ShowModuleWarning(UINT textId, UINT captionId, UINT type) {
    LOG_AT(LOG_WARNING, "Message box (type %u) \"%s\": %s", type, LoadResString(captionId).ToUtf8().c_str(),
           LoadResString(textId).ToUtf8().c_str());
    return 1;
}
