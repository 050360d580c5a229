/*
 * Loads sprite sheets and hands out their frames by name. loadSheet parses a sheet, gets its
 * picture from the texture cache and registers a frame for each entry, recording which sheet it
 * came from. That record outlives the frame, so a lookup of a purged name can load its sheet
 * again. The catalog owns one reference to each frame it keeps.
 */
#include "FrameCatalog.h"

#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteSheet.h"

namespace engine {
namespace {

std::string folderOf(const std::string& path) {
    // The slash is kept so that a name can be appended directly: "ui/a.plist" gives "ui/", and a
    // path without a folder gives an empty string.
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// A picture name written in a sheet is relative to the sheet's folder; one that names a folder itself
// (or is absolute) is taken as it stands.
std::string texturePathFor(const std::string& sheetFile, const std::string& textureFile) {
    if (textureFile.find('/') != std::string::npos) return textureFile;
    return folderOf(sheetFile) + textureFile;
}

} // namespace

FrameCatalog& FrameCatalog::getInstance() {
    static FrameCatalog instance;
    return instance;
}

bool FrameCatalog::addSpriteFramesWithFile(const std::string& sheetFile, const std::string& textureFile) {
    return loadSheet(sheetFile, textureFile);
}

bool FrameCatalog::loadSheet(const std::string& sheetFile, const std::string& textureFile) {
    FileSystem& files = FileSystem::getInstance();
    if (!files.isFileExist(sheetFile)) {
        logWarning("sprite frames: %s: sheet file not found", sheetFile.c_str());
        return false;
    }
    // The file is read on each call and its text compared with the kept copy, so an unchanged
    // sheet skips only the parsing.
    std::string text = files.getStringFromFile(sheetFile);
    auto read = m_readSheets.find(sheetFile);
    if (read == m_readSheets.end() || read->second.text != text) {
        // New, or changed since: parsed now.
        if (read != m_readSheets.end()) m_readSheets.erase(read);
        SpriteSheet parsed;
        std::string error;
        if (!parseSpriteSheet(text, sheetFile, parsed, &error)) {
            logWarning("sprite frames: %s", error.c_str());
            return false;
        }
        read = m_readSheets.emplace(sheetFile, ReadSheet{std::move(text), std::move(parsed)}).first;
    }
    const SpriteSheet& sheet = read->second.sheet;
    // A picture named by the caller wins over the one the sheet names; both are resolved against
    // the sheet's folder.
    std::string picture = texturePathFor(sheetFile, textureFile.empty() ? sheet.textureFile : textureFile);
    Texture* texture = TextureCache::getInstance().addImage(picture);
    if (!texture) {
        logWarning("sprite frames: %s: its picture %s cannot be loaded", sheetFile.c_str(), picture.c_str());
        return false;
    }
    // Frames are gathered here first and registered only once all are made, so one bad frame
    // leaves the catalog as it was.
    std::vector<std::pair<std::string, SpriteFrame*>> made;
    for (const SpriteSheet::Frame& entry : sheet.frames) {
        SpriteFrame* frame = SpriteFrame::create(texture, entry.rect);
        if (!frame) {
            logWarning("sprite frames: %s: frame \"%s\" lies outside its %dx%d picture %s", sheetFile.c_str(),
                       entry.name.c_str(), texture->getPixelsWide(), texture->getPixelsHigh(), picture.c_str());
            return false;
        }
        made.emplace_back(entry.name, frame);
    }
    for (auto& [name, frame] : made) {
        addSpriteFrame(frame, name);
        // The picture name is stored as the caller gave it, possibly empty, so a reload makes the
        // same choice of picture. When two sheets share a frame name, the one loaded last owns it.
        m_origins[name] = {sheetFile, textureFile};
    }
    return true;
}

void FrameCatalog::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retained before the old frame is released: if both are the same object, its count cannot
    // drop to zero in between.
    frame->retain();
    auto found = m_frames.find(name);
    if (found != m_frames.end()) {
        found->second->release();
        found->second = frame;
    } else {
        m_frames.emplace(name, frame);
    }
}

SpriteFrame* FrameCatalog::getSpriteFrameByName(const std::string& name) {
    auto found = m_frames.find(name);
    if (found != m_frames.end()) return found->second;
    auto origin = m_origins.find(name);
    if (origin != m_origins.end()) {
        // Copy: loading rewrites the origins map.
        std::pair<std::string, std::string> sheet = origin->second;
        if (loadSheet(sheet.first, sheet.second)) {
            // Looked up again because the sheet may have changed on disk and no longer contain
            // this name.
            found = m_frames.find(name);
            if (found != m_frames.end()) return found->second;
        }
    }
    logWarning("sprite frames: no frame named \"%s\"", name.c_str());
    return nullptr;
}

void FrameCatalog::removeUnusedSpriteFrames() {
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // Only the catalog's own reference is left. The origin stays, so the name can still be
        // loaded again on request.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = m_frames.erase(it);
        } else {
            ++it;
        }
    }
}

void FrameCatalog::removeSpriteFramesFromFile(const std::string& sheetFile) {
    // Removing a frame changes m_frames and not m_origins, so this iteration stays valid. A name
    // since taken over by another sheet is skipped.
    for (const auto& [name, origin] : m_origins) {
        if (origin.first == sheetFile) removeSpriteFrameByName(name);
    }
}

void FrameCatalog::removeSpriteFrameByName(const std::string& name) {
    auto found = m_frames.find(name);
    if (found == m_frames.end()) return;
    found->second->release();
    m_frames.erase(found);
}

void FrameCatalog::removeAllSpriteFrames() {
    for (auto& entry : m_frames)
        entry.second->release();
    m_frames.clear();
    // Forgetting the parsed sheets makes the next load parse anew. The origins are kept, so
    // getSpriteFrameByName can still bring frames back.
    m_readSheets.clear();
}

} // namespace engine
