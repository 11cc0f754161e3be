// Checks at compile time that a module defines the exports its list names, each with the list's type. A
// module's source includes this header, then its list once more at its end, after its definitions:
//
//     #define MODULE_EXPORT VEXA_CHECK_EXPORT
//     #include "interfaces/SnowExports.def"
//
// A name the source does not declare, or declares with another type, stops the build. Compile time only.
#pragma once

#include <type_traits>

#define VEXA_CHECK_EXPORT(name, result, parameters)                      \
    static_assert(std::is_same_v<decltype(&name), result(*) parameters>, \
                  #name " is not defined as the module's export list names it");
