#pragma once

// A hero's facing. DownLeft and DownRight show the front clips, UpLeft and UpRight the back clips; the two left
// facings draw the figure mirrored.
enum class HeroDirection { None = 0, UpLeft = 1, DownLeft = 2, UpRight = 3, DownRight = 4 };

inline bool isBackFacing(HeroDirection d) { return d == HeroDirection::UpLeft || d == HeroDirection::UpRight; }
inline bool isLeftFacing(HeroDirection d) { return d == HeroDirection::UpLeft || d == HeroDirection::DownLeft; }
inline bool isValidFacing(HeroDirection d) { return int(d) >= 1 && int(d) <= 4; }
