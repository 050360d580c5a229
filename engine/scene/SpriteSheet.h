#pragma once

#include "engine/base/Geometry.h"

#include <string>
#include <vector>

namespace engine {

// The contents of a sheet file: an XML property list naming its picture and the frames cut from it.
//
//   <plist version="1.0"><dict>
//     <key>frames</key><dict>
//       <key>metower_00.png</key>
//       <dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>
//             <key>width</key><integer>96</integer><key>height</key><integer>96</integer></dict>
//       ...
//     </dict>
//     <key>metadata</key><dict><key>texture</key><string>tower_00.png</string></dict>
//   </dict></plist>
//
// x and y are the frame's top-left corner in picture pixels (y down); the picture name is relative to the
// sheet file's folder.
struct SpriteSheet {
    struct Frame {
        std::string name;
        Rect rect; // picture pixels, origin top-left
    };
    std::string textureFile; // as written in the sheet
    std::vector<Frame> frames;

    // Most frames one sheet may declare, and the largest coordinate accepted.
    static constexpr size_t kMaxFrames = 4096;
    static constexpr int kMaxCoordinate = 16384;
};

// Parses sheet text. `fileName` only names the file in the error. Strict: a frame without a positive size,
// a negative or huge coordinate, a duplicate frame name, a missing texture name or a malformed document is an
// error.
bool parseSpriteSheet(const std::string& text, const std::string& fileName, SpriteSheet& out, std::string* error);

} // namespace engine
