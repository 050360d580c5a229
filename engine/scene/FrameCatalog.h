#pragma once

#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteSheet.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Frames by name, filled from sheet files (see SpriteSheet.h). The cache holds one reference to each frame.
// It remembers which sheet declared each name, so a frame dropped by a purge is loaded again from its sheet
// when it is asked for later.
class FrameCatalog {
public:
    static FrameCatalog& getInstance();

    // Adds every frame of the sheet. `textureFile` overrides the sheet's own picture name (both resolve
    // relative to the sheet's folder unless given with a folder of their own). Answers false and logs
    // (naming the file) when the sheet or its picture cannot be read; nothing is added then.
    // Frames already present under the same name are replaced.
    bool addSpriteFramesWithFile(const std::string& sheetFile, const std::string& textureFile = "");
    // Adds or replaces one frame under a name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame, reloading its sheet when it was dropped; null (logged) for a name no sheet declared.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    // Whether a frame is present now (no reload).
    bool hasSpriteFrame(const std::string& name) const { return m_frames.count(name) > 0; }

    // Drops the frames nothing but the cache holds.
    void removeUnusedSpriteFrames();
    // Drops the frames the sheet declared.
    void removeSpriteFramesFromFile(const std::string& sheetFile);
    void removeSpriteFrameByName(const std::string& name);
    // Drops every frame and forgets the sheets read.
    void removeAllSpriteFrames();
    size_t size() const { return m_frames.size(); }

private:
    FrameCatalog() = default;
    bool loadSheet(const std::string& sheetFile, const std::string& textureFile);

    std::unordered_map<std::string, SpriteFrame*> m_frames; // hashed: effects look their frames up by name
    // Name -> the sheet file (and its picture override) that declared it; kept across removals.
    std::map<std::string, std::pair<std::string, std::string>> m_origins;
    // The last reading of each sheet file: its text and what it declares. A sheet loaded again (a screen that
    // comes back, two layers sharing one) is parsed again only when its file no longer holds that text.
    struct ReadSheet {
        std::string text;
        SpriteSheet sheet;
    };
    std::map<std::string, ReadSheet> m_readSheets;
};

} // namespace engine
