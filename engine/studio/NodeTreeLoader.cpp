/*
 * Turns a node-tree file into live nodes or a Timeline. readParsed() answers from a cache of
 * parsed documents or has NodeTreeReader parse the file, and a Builder then walks the descriptions
 * from the root down, making each node, applying the common properties and attaching the finished
 * children. A nested file gets a Builder of its own, whose error is wrapped into the outer one.
 * The cache and the last error are plain statics without a lock, so calls must not overlap across
 * threads.
 */
#include "NodeTreeLoader.h"

#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/render/TextRasterizer.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeReader.h"
#include "engine/studio/SkeletonNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

#include <map>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace engine::studio {
namespace {

struct Parsed {
    // The file as it was when read: a file changed on disk (another size or time of change) is read again.
    long long size = -1;
    // Seconds and nanoseconds in one number, so that two writes within the same second can still
    // be told apart.
    long long changedNanoseconds = 0;
    // Shared, so a build that is running keeps its descriptions even when the cache entry is
    // replaced or cleared meanwhile.
    std::shared_ptr<NodeTreeDocument> document;
    std::shared_ptr<const TimelineDescription> timeline;
};

// Cleared at the start of createNode() and createTimeline(), which is why it reads as empty after
// a success.
std::string& lastError() {
    static std::string error;
    return error;
}

std::map<std::string, Parsed>& parsedFiles() {
    static std::map<std::string, Parsed> files;
    return files;
}

// Size and time of change of a file, without reading it; false when it is not a regular file.
bool fileStamp(const std::string& path, long long& size, long long& changed) {
    struct stat info {};
    // A directory would pass stat() alone; the mode test turns it away before anyone tries to read
    // it as a file.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    size = static_cast<long long>(info.st_size);
    // The LL factor forces 64-bit arithmetic: 5 s and 20 ns give 5000000020, which a 32-bit
    // product could not hold.
    changed = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return true;
}

// The parsed file: from the cache while the file on disk is unchanged, else read and parsed once for both the
// node tree and the timeline.
bool readParsed(const std::string& file, Parsed& out) {
    FileSystem& files = FileSystem::getInstance();
    // The full path is the cache key, so two names that resolve to the same file share one entry.
    // Messages keep the name as the caller wrote it.
    std::string key = files.fullPathForFilename(file);
    long long size = 0, changed = 0;
    // The stamp is taken before the text is read. If the file changes in between, the stored stamp
    // is the older one and the next call reads the file again; the other order could keep old
    // contents under a new stamp.
    if (!fileStamp(key, size, changed)) {
        lastError() = file + ": node-tree file not found";
        return false;
    }
    auto found = parsedFiles().find(key);
    if (found != parsedFiles().end() && found->second.size == size && found->second.changedNanoseconds == changed) {
        out = found->second;
        return true;
    }
    auto document = std::make_shared<NodeTreeDocument>();
    std::string error;
    // A failed parse leaves the cache as it was, so a bad file is parsed again at each call until
    // it is mended.
    if (!NodeTreeReader::parse(files.getStringFromFile(key), file, *document, &error)) {
        lastError() = error;
        return false;
    }
    out.size = size;
    out.changedNanoseconds = changed;
    out.document = document;
    // A copy of its own, so the timeline can be shared without the node descriptions.
    out.timeline = std::make_shared<TimelineDescription>(document->timeline);
    parsedFiles()[key] = out;
    return true;
}

// Turns descriptions into nodes; the first failure ends the build.
class Builder {
public:
    // `nesting` lists the files being built, from the outermost to this one, `file` itself
    // included; makeNested() relies on that for both its checks.
    Builder(std::string file, std::vector<std::string> nesting)
        : m_file(std::move(file)), m_nesting(std::move(nesting)) {}

    Node* build(const NodeDescription& description);
    const std::string& error() const { return m_error; }

private:
    bool fail(const NodeDescription& description, const std::string& message) {
        // The first message is the most precise one, so later calls on the way out do not replace
        // it.
        if (m_error.empty()) m_error = m_file + ": " + description.path + ": " + message;
        return false;
    }
    Node* make(const NodeDescription& d);
    bool frameExists(const NodeDescription& d, const std::string& frame);
    bool fileExists(const NodeDescription& d, const std::string& file);
    bool fontExists(const NodeDescription& d, const std::string& font);
    void applyCommon(const NodeDescription& d, Node& node);
    Node* makeSprite(const NodeDescription& d);
    Node* makeButton(const NodeDescription& d);
    Node* makeText(const NodeDescription& d);
    Node* makeAtlas(const NodeDescription& d);
    template <class W> W* makePictureWidget(const NodeDescription& d);
    Node* makeImage(const NodeDescription& d);
    Node* makeBar(const NodeDescription& d);
    Node* makeScroll(const NodeDescription& d);
    Node* makeLayout(const NodeDescription& d);
    Node* makeNested(const NodeDescription& d);

    std::string m_file;
    std::vector<std::string> m_nesting;
    std::string m_error;
};

// An empty name means that none was given and passes; the two checks below treat it the same way.
// A failed check has already recorded its message, so the caller only returns null.
bool Builder::frameExists(const NodeDescription& d, const std::string& frame) {
    if (frame.empty() || FrameCatalog::getInstance().getSpriteFrameByName(frame)) return true;
    return fail(d, "frame \"" + frame + "\" not found");
}

bool Builder::fileExists(const NodeDescription& d, const std::string& file) {
    if (file.empty() || FileSystem::getInstance().isFileExist(file)) return true;
    return fail(d, "picture file \"" + file + "\" not found");
}

bool Builder::fontExists(const NodeDescription& d, const std::string& font) {
    if (font.empty() || FileSystem::getInstance().isFileExist(font)) return true;
    return fail(d, "font \"" + font + "\" not found");
}

// Runs after the make function of the node's kind, so values set here win over what that function
// left. The z order is not set here: build() hands it to addChild(), and the root's z is therefore
// not used.
void Builder::applyCommon(const NodeDescription& d, Node& node) {
    node.setName(d.name);
    node.setTag(d.tag);
    node.setAnchorPoint(d.anchor);
    node.setPosition(d.position);
    node.setScale(d.scale.x, d.scale.y);
    node.setRotation(d.rotation);
    node.setVisible(d.visible);
    // The reader has limited opacity to 0-255, so the cast loses nothing.
    node.setOpacity(static_cast<unsigned char>(d.opacity));
    node.setColor(d.color);
    node.setCascadeOpacityEnabled(true);
    if (d.size) {
        // Has to come before the size: a widget that still adapts to its content would go by the
        // content and not by the size in the file.
        if (auto* widget = dynamic_cast<ui::Widget*>(&node)) widget->ignoreContentAdaptWithSize(false);
        node.setContentSize(*d.size);
    }
}

Node* Builder::makeSprite(const NodeDescription& d) {
    if (!frameExists(d, d.frame) || !fileExists(d, d.file)) return nullptr;
    // The frame name wins over the file, and with neither the sprite is made without a picture.
    // Both names were checked above, so a missing file fails the sprite even when a frame is
    // given.
    Sprite* sprite = !d.frame.empty()  ? Sprite::createWithSpriteFrameName(d.frame)
                     : !d.file.empty() ? Sprite::create(d.file)
                                       : Sprite::create();
    if (!sprite) fail(d, "picture \"" + d.file + "\" cannot be loaded");
    if (sprite) sprite->setFlippedX(d.flipX);
    return sprite;
}

void applyTextStyle(const TextStyle& style, Label& label) {
    label.setTextColor(Color4B(style.color));
    if (style.outlineColor) label.enableOutline(*style.outlineColor, style.outlineWidth);
    if (style.shadowColor) label.enableShadow(*style.shadowColor, Size(style.shadowOffset.x, style.shadowOffset.y));
}

Node* Builder::makeButton(const NodeDescription& d) {
    if (!frameExists(d, d.normal) || !frameExists(d, d.pressed) || !frameExists(d, d.disabled) ||
        !fontExists(d, d.text.font))
        return nullptr;
    ui::Button* button = ui::Button::create(d.normal, d.pressed, d.disabled, ui::TextureResType::PLIST);
    button->setScale9Enabled(d.scale9);
    button->setCapInsets(d.capInsets);
    button->setEnabled(d.enabled);
    button->setBright(d.enabled);
    // Set after setEnabled(), so an explicit value in the file has the last word; without one the
    // widget's state is left alone.
    if (d.touchEnabled) button->setTouchEnabled(*d.touchEnabled);
    button->setTitleFontName(d.text.font);
    button->setTitleFontSize(d.text.fontSize);
    button->setTitleText(d.text.text);
    applyTextStyle(d.text, *button->getTitleRenderer());
    return button;
}

Node* Builder::makeText(const NodeDescription& d) {
    if (!fontExists(d, d.text.font)) return nullptr;
    ui::Text* text = ui::Text::create(d.text.text, d.text.font, d.text.fontSize);
    // The casts count on the reader having limited both numbers to 0-2 and on the enumerators
    // standing in that same order.
    text->setTextHorizontalAlignment(static_cast<TextHAlignment>(d.text.hAlign));
    text->setTextVerticalAlignment(static_cast<TextVAlignment>(d.text.vAlign));
    applyTextStyle(d.text, *text->getVirtualRenderer());
    if (d.touchEnabled) text->setTouchEnabled(*d.touchEnabled);
    return text;
}

Node* Builder::makeAtlas(const NodeDescription& d) {
    // The reader has already refused an atlas without a file or with a zero glyph size.
    if (!fileExists(d, d.atlasFile)) return nullptr;
    return ui::GlyphText::create(d.text.text, d.atlasFile, d.itemWidth, d.itemHeight, d.startChar);
}

// Makes a picture widget and gives it the node's frame (preferred) or picture file; null when either is missing.
template <class W> W* Builder::makePictureWidget(const NodeDescription& d) {
    if (!frameExists(d, d.frame) || !fileExists(d, d.file)) return nullptr;
    W* widget = W::create();
    if (!d.frame.empty())
        widget->loadTexture(d.frame, ui::TextureResType::PLIST);
    else if (!d.file.empty())
        widget->loadTexture(d.file, ui::TextureResType::LOCAL);
    return widget;
}

Node* Builder::makeImage(const NodeDescription& d) {
    ui::ImageView* image = makePictureWidget<ui::ImageView>(d);
    if (!image) return nullptr;
    image->setScale9Enabled(d.scale9);
    image->setCapInsets(d.capInsets);
    if (d.touchEnabled) image->setTouchEnabled(*d.touchEnabled);
    return image;
}

Node* Builder::makeBar(const NodeDescription& d) {
    ui::LoadingBar* bar = makePictureWidget<ui::LoadingBar>(d);
    if (!bar) return nullptr;
    bar->setPercent(d.percent);
    bar->setDirection(d.barFromRight ? ui::LoadingBar::Direction::RIGHT : ui::LoadingBar::Direction::LEFT);
    return bar;
}

Node* Builder::makeScroll(const NodeDescription& d) {
    ui::ScrollView* view = ui::ScrollView::create();
    view->setDirection(d.vertical ? ui::ScrollView::Direction::VERTICAL : ui::ScrollView::Direction::HORIZONTAL);
    view->setBounceEnabled(d.bounce);
    view->setScrollBarEnabled(d.scrollBar);
    view->setClippingEnabled(d.clipping);
    // applyCommon() sets the size again later; it is needed here already so that the inner
    // container is sized on a view that has its own size.
    if (d.size) view->setContentSize(*d.size);
    if (d.innerSize) view->setInnerContainerSize(*d.innerSize);
    return view;
}

Node* Builder::makeLayout(const NodeDescription& d) {
    ui::Layout* layout = ui::Layout::create();
    layout->setClippingEnabled(d.clipping);
    if (d.touchEnabled) layout->setTouchEnabled(*d.touchEnabled);
    return layout;
}

Node* Builder::makeNested(const NodeDescription& d) {
    // The current file counts too, so at most kMaxNesting files are open at once. If a includes b
    // and b includes a, the list is {a, b} when a comes up again, and the build fails. Names are
    // compared as written; the depth limit ends a loop that goes through different spellings.
    if (int(m_nesting.size()) >= NodeTreeLoader::kMaxNesting ||
        std::find(m_nesting.begin(), m_nesting.end(), d.file) != m_nesting.end()) {
        fail(d, "node-tree file \"" + d.file + "\" includes itself or nests too deep");
        return nullptr;
    }
    Parsed parsed;
    if (!readParsed(d.file, parsed)) {
        fail(d, "nested " + lastError());
        return nullptr;
    }
    // Each nested build extends a copy, so two siblings may include the same file without looking
    // like a loop.
    std::vector<std::string> nesting = m_nesting;
    nesting.push_back(d.file);
    Builder inner(d.file, nesting);
    // The inner root already has its own values when it comes back; build() then applies those of
    // `d` over them, defaults included. Only a size missing from `d` leaves the inner one
    // standing. Children of `d` are added beside the inner root's own.
    Node* node = inner.build(*parsed.document->root);
    // Errors chain outward, as in "a.csb: menu/box: nested b.csb: panel: ...", so the message
    // shows the whole way in.
    if (!node) fail(d, "nested " + inner.error());
    return node;
}

Node* Builder::make(const NodeDescription& d) {
    switch (d.kind) {
    case NodeKind::NODE:
        return Node::create();
    case NodeKind::SPRITE:
        return makeSprite(d);
    case NodeKind::BUTTON:
        return makeButton(d);
    case NodeKind::TEXT:
        return makeText(d);
    case NodeKind::TEXT_ATLAS:
        return makeAtlas(d);
    case NodeKind::IMAGE_VIEW:
        return makeImage(d);
    case NodeKind::LOADING_BAR:
        return makeBar(d);
    case NodeKind::SCROLL_VIEW:
        return makeScroll(d);
    case NodeKind::LAYOUT:
        return makeLayout(d);
    case NodeKind::NODE_TREE:
        return makeNested(d);
    case NodeKind::SKELETON:
        // Made empty: of the description, only the common properties and the children reach it.
        return SkeletonNode::create();
    }
    return nullptr;
}

Node* Builder::build(const NodeDescription& d) {
    Node* node = make(d);
    if (!node) {
        // Covers a create call that answered null without a message, so that no failure reaches
        // the caller unexplained.
        if (m_error.empty()) fail(d, "cannot be made");
        return nullptr;
    }
    // Keeps a reference on the node while its children are made, since nothing else here owns it
    // yet.
    RefPtr<Node> hold(node);
    applyCommon(d, *node);
    // Each child is complete, with its own subtree, before it is attached. One failed child fails
    // the whole tree; a partly built one is not returned.
    for (const auto& child : d.children) {
        Node* made = build(*child);
        if (!made) return nullptr;
        node->addChild(made, child->z);
    }
    return node;
}

} // namespace

Node* NodeTreeLoader::createNode(const std::string& file) {
    lastError().clear();
    Parsed parsed;
    if (!readParsed(file, parsed)) {
        logWarning("node tree: %s", lastError().c_str());
        return nullptr;
    }
    Builder builder(file, {file});
    Node* node = builder.build(*parsed.document->root);
    if (!node) {
        lastError() = builder.error();
        logWarning("node tree: %s", lastError().c_str());
    }
    return node;
}

Timeline* NodeTreeLoader::createTimeline(const std::string& file) {
    lastError().clear();
    Parsed parsed;
    if (!readParsed(file, parsed)) {
        logWarning("node tree: %s", lastError().c_str());
        return nullptr;
    }
    // A file without a "timeline" still gives a Timeline, over frame 0 alone and with no tracks.
    return Timeline::create(parsed.timeline);
}

const std::string& NodeTreeLoader::getLastError() { return lastError(); }

void NodeTreeLoader::clearCache() { parsedFiles().clear(); }

} // namespace engine::studio
