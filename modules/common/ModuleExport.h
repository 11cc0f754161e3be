// Marks a function as an export of one of our closed-module stand-ins: a C name, visible to the program's
// export lookup by name.
#pragma once

#define VEXA_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
