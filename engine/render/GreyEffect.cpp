/*
 * Checks that both grey program files have content and remembers only the outcome in one shared
 * object, not the text.
 */
#include "GreyEffect.h"

#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"

namespace engine {

GreyEffect& GreyEffect::shared() {
    static GreyEffect effect;
    return effect;
}

GreyEffect& GreyEffect::getInstance() {
    GreyEffect& effect = shared();
    // A failed load is retried, and warns again, at each call until it succeeds.
    if (!effect.m_loaded || !effect.m_valid) effect.reload();
    return effect;
}

void GreyEffect::forget() { shared().m_loaded = false; }

bool GreyEffect::reload() {
    FileSystem& files = FileSystem::getInstance();
    m_loaded = true;
    // The vertex file is tested first, so it alone is named when both are missing.
    const char* missing = files.getStringFromFile(kVertexFile).empty()     ? kVertexFile
                          : files.getStringFromFile(kFragmentFile).empty() ? kFragmentFile
                                                                           : nullptr;
    m_valid = missing == nullptr;
    if (!m_valid) logWarning("grey effect: %s: grey effect program missing or empty", missing);
    return m_valid;
}

} // namespace engine
