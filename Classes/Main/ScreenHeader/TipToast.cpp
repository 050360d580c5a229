/*
 * Builds a tip from a picture and a label, sizes the picture to the text, shifts it inside the
 * window and leaves the rest to three actions that run side by side. Nothing is kept between
 * calls, so the node tree alone holds a toast and the last action takes it out again. The picture
 * must be in its parent and have its final size before keepOnScreen runs, since that step reads
 * both.
 */
#include "Main/ScreenHeader/TipToast.h"

#include "engine/action/CompositeActions.h"
#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/ui/ImageView.h"

#include <algorithm>

// Moves the toast sideways, where needed, so that it keeps a margin from the window's left and right edges.
void TipToast::keepOnScreen(engine::Node* picture, const engine::Vec2& position) {
    engine::Node* parent = picture->getParent();
    const float window = engine::Director::getInstance().getWinSize().width;
    const float half = picture->getContentSize().width / 2.0f;
    const engine::Vec2 world = parent->convertToWorldSpace(position);
    float x = world.x;
    // A toast too wide for both margins is centred. This also keeps the bounds of std::clamp in
    // order, which it requires. In a window 720 wide, a toast of 300 may have its centre from 166
    // to 554, so 100 becomes 166, while one of 700 needs 732 and goes to 360.
    if (2.0f * (half + kScreenMargin) >= window) {
        x = window / 2.0f;
    } else {
        x = std::clamp(x, kScreenMargin + half, window - kScreenMargin - half);
    }
    if (x != world.x) picture->setPosition(parent->convertToNodeSpace(engine::Vec2(x, world.y)));
}

engine::ui::ImageView* TipToast::show(engine::Node* parent, const std::string& text, const engine::Vec2& position,
                                      Style style) {
    if (!parent) return nullptr;
    engine::ui::ImageView* picture = engine::ui::ImageView::create(kPicture);
    if (!picture || picture->getPicture().empty()) {
        engine::logWarning("TipToast: %s cannot be loaded", kPicture);
        return nullptr;
    }
    picture->setName(kName);
    picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    picture->setPosition(position);
    parent->addChild(picture, kZOrder);
    // The picture's natural size is read before it is stretched, because the cap insets below are
    // measured on the unstretched picture.
    const engine::Size own = picture->getContentSize();
    if (style == Style::EASED) picture->setCascadeOpacityEnabled(true);

    engine::Label* label = engine::Label::createWithSystemFont(
        text, "", kFontSize, engine::Size::ZERO, engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    picture->addChild(label);

    // The picture stretched round the text with room on every side; its rounded corners stay as drawn.
    const engine::Size box(label->getContentSize().width + 2.0f * kPaddingX,
                           label->getContentSize().height + 2.0f * kPaddingY);
    picture->setScale9Enabled(true);
    picture->setCapInsets(engine::Rect(kCorner, kCorner, own.width - 2.0f * kCorner, own.height - 2.0f * kCorner));
    // The widget must stop taking its size from its picture, or the size set next would not hold.
    picture->ignoreContentAdaptWithSize(false);
    picture->setContentSize(box);
    label->setPosition(engine::Vec2(box.width / 2.0f, box.height / 2.0f));
    keepOnScreen(picture, position);

    engine::TimedAction* rise = nullptr;
    if (style == Style::LINEAR) {
        rise = engine::Sequence::create(
            {engine::MoveBy::create(1.5f, engine::Vec2(0.0f, kRise)), engine::Wait::create(0.5f)});
    } else {
        rise = engine::Sequence::create(
            {engine::EaseSineIn::create(engine::MoveBy::create(1.0f, engine::Vec2(0.0f, kRise))),
             engine::Wait::create(1.0f)});
    }
    // MoveBy is relative, so the rise begins from the place keepOnScreen chose. Both styles rise
    // 100 units, LINEAR until 1.5 s, just as the fade begins, and EASED until 1 s, after which it
    // stands still for half a second before fading.
    picture->runAction(rise);
    picture->runAction(engine::Sequence::create({engine::Wait::create(1.5f), engine::FadeOut::create(0.5f)}));
    // The fade ends at 1.5 + 0.5 = 2 s, which equals kLife. A shorter kLife would cut the fade
    // off.
    picture->runAction(engine::Sequence::create({engine::Wait::create(kLife), engine::RemoveFromParent::create(true)}));
    return picture;
}
