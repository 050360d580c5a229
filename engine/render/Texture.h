#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"

#include <cstdint>
#include <memory>

namespace engine {

// A picture that can be drawn: the decoded pixels stay in memory so every backend (window, offscreen, none)
// can use them and sizes are known without a display. One texture pixel is one design unit.
class Texture : public Ref {
public:
    // Answers null for an empty picture.
    static Texture* createWithImage(Image image);
    // The same with a picture others hold too (the picture cache's); it is never changed.
    static Texture* createWithSharedImage(std::shared_ptr<const Image> image);

    int getPixelsWide() const { return m_image->width; }
    int getPixelsHigh() const { return m_image->height; }
    Size getContentSize() const { return Size(float(m_image->width), float(m_image->height)); }
    const Image& getImage() const { return *m_image; }
    // The grey picture of the disabled look, made on first use and kept.
    const Image& getGreyImage() const;
    // Unique for the process; a backend keys its device copies by it.
    uint64_t getId() const { return m_id; }

    bool init(std::shared_ptr<const Image> image);

private:
    std::shared_ptr<const Image> m_image;
    mutable std::unique_ptr<Image> m_grey;
    uint64_t m_id = 0;
};

} // namespace engine
