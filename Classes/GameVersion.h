#pragma once

// The game's name and build version, as shown in the window title and --help.
namespace GameVersion {
const char* title();
const char* version();
} // namespace GameVersion
