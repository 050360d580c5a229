#include "Main/ScreenHeader/TipToast.h"

#include "engine/action/CompositeActions.h"
#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/ui/ImageView.h"

engine::ui::ImageView* TipToast::show(engine::Node* parent, const std::string& text, const engine::Vec2& position,
                                      Style style) {
    if (!parent) return nullptr;
    engine::ui::ImageView* picture = engine::ui::ImageView::create(kPicture);
    if (!picture || picture->getPicture().empty()) {
        engine::logWarning("TipToast: %s cannot be loaded", kPicture);
        return nullptr;
    }
    picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    picture->setPosition(position);
    parent->addChild(picture, kZOrder);
    const engine::Size own = picture->getContentSize();
    if (style == Style::EASED) picture->setCascadeOpacityEnabled(true);

    engine::Label* label = engine::Label::createWithSystemFont(
        text, "", kFontSize, engine::Size::ZERO, engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    picture->addChild(label);

    // The picture stretched round the text; its corners stay as drawn (the insets are kept inside the picture).
    const engine::Size box(label->getContentSize().width + 20.0f, label->getContentSize().height + 10.0f);
    picture->setScale9Enabled(true);
    picture->setCapInsets(engine::Rect(own.width / 2.0f - 1.0f, own.height / 2.0f - 1.0f, box.width, box.height));
    picture->ignoreContentAdaptWithSize(false);
    picture->setContentSize(box);
    label->setPosition(engine::Vec2(box.width / 2.0f, box.height / 2.0f));

    engine::TimedAction* rise = nullptr;
    if (style == Style::LINEAR) {
        rise = engine::Sequence::create(
            {engine::MoveBy::create(1.5f, engine::Vec2(0.0f, kRise)), engine::Wait::create(0.5f)});
    } else {
        rise = engine::Sequence::create(
            {engine::EaseSineIn::create(engine::MoveBy::create(1.0f, engine::Vec2(0.0f, kRise))),
             engine::Wait::create(1.0f)});
    }
    picture->runAction(rise);
    picture->runAction(engine::Sequence::create({engine::Wait::create(1.5f), engine::FadeOut::create(0.5f)}));
    picture->runAction(engine::Sequence::create({engine::Wait::create(kLife), engine::RemoveFromParent::create(true)}));
    return picture;
}
