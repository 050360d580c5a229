#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture.h"

namespace engine {

// A rectangle of a texture that sprites show. It keeps its texture alive.
class SpriteFrame : public Ref {
public:
    // `rect` in texture pixels (origin top-left); it must lie inside the texture. Null otherwise.
    static SpriteFrame* create(Texture* texture, const Rect& rect);
    // The whole texture as one frame.
    static SpriteFrame* createWithTexture(Texture* texture);

    Texture* getTexture() const { return m_texture.get(); }
    const Rect& getRect() const { return m_rect; }
    // Size of the frame in design units (one texture pixel each).
    Size getOriginalSize() const { return m_rect.size; }

    bool init(Texture* texture, const Rect& rect);

private:
    RefPtr<Texture> m_texture;
    Rect m_rect;
};

} // namespace engine
