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
    if (!effect.m_loaded || !effect.m_valid) effect.reload();
    return effect;
}

void GreyEffect::forget() { shared().m_loaded = false; }

bool GreyEffect::reload() {
    FileSystem& files = FileSystem::getInstance();
    m_loaded = true;
    m_vertex = files.getStringFromFile(kVertexFile);
    m_fragment = files.getStringFromFile(kFragmentFile);
    m_error.clear();
    if (m_vertex.empty())
        m_error = std::string(kVertexFile) + ": grey effect program missing or empty";
    else if (m_fragment.empty())
        m_error = std::string(kFragmentFile) + ": grey effect program missing or empty";
    m_valid = m_error.empty();
    if (!m_valid) logWarning("grey effect: %s", m_error.c_str());
    return m_valid;
}

} // namespace engine
