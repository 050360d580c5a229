/*
 * Shows a prop's range picture with an endless pulse and lets its user switch a grey look on and
 * off. The prop record is copied before initLayer runs, because the frame name is built from its
 * propID.
 */
#include "Battle/PropAttackRange.h"

#include "SDK/Common/GameUtils.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/scene/Sprite.h"

PropAttackRange* PropAttackRange::create(const PropBaseInfo& info) {
    return engine::createObject<PropAttackRange>(info);
}

bool PropAttackRange::init(const PropBaseInfo& info) {
    if (!engine::Node::init()) return false;
    propBaseInfo = info;
    initLayer();
    return true;
}

void PropAttackRange::onEnter() { engine::Node::onEnter(); }

void PropAttackRange::onExit() { engine::Node::onExit(); }

void PropAttackRange::initLayer() {
    const std::string frame = "gamelayer_attackrange" + GameUtils::int2string(propBaseInfo.propID) + ".png";
    if (!rangeSprite) {
        rangeSprite = engine::Sprite::createWithSpriteFrameName(frame);
        // Without a picture the marker has no pulse and takes no size, yet init still succeeds.
        if (!rangeSprite) return; // logged by the sprite
        engine::Size size = rangeSprite->getContentSize();
        rangeSprite->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        rangeSprite->setPosition(size.width / 2, size.height / 2);
        addChild(rangeSprite);
    }
    // One pulse lasts 0.6 seconds, in four steps of 0.15, and ends at scale 1, so each repeat
    // joins the last without a jump.
    rangeSprite->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::ScaleTo::create(0.15f, 1.1f), engine::ScaleTo::create(0.15f, 1.0f),
                                  engine::ScaleTo::create(0.15f, 0.9f), engine::ScaleTo::create(0.15f, 1.0f)})));
    setContentSize(rangeSprite->getContentSize());
}

void PropAttackRange::addColorGray() { GameUtils::AddColorGray(rangeSprite); }

void PropAttackRange::removeColorGray() { GameUtils::removeColorGray(rangeSprite); }
