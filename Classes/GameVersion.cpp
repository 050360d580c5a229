/*
 * Returns string literals, so callers may keep the pointers and never free them.
 */
#include "GameVersion.h"

namespace GameVersion {
const char* title() { return "Ostrovel"; }
const char* version() { return "0.1"; }
} // namespace GameVersion
