/*
 * Draws a number on a background picture and keeps the count beside it. Creation stores the side,
 * looks up its tower capacity and then builds the two nodes; later calls only rewrite the label.
 * The stored count does not depend on the pictures, so it stays correct when the background is
 * missing.
 */
#include "Battle/TowerSoldierNum.h"

#include "Data/GameDataBaseManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

// The map must be known before init runs, because setUserID uses it to find the capacity of sides
// other than 0.
TowerSoldierNum::TowerSoldierNum() { mapID = GameDataBaseManager::getInstance()->getUserInfo().currMapID; }

TowerSoldierNum* TowerSoldierNum::create(int side) { return engine::createObject<TowerSoldierNum>(side); }

bool TowerSoldierNum::init(int side) {
    if (!engine::Node::init()) return false;
    setUserID(side);
    initLayer();
    return true;
}

void TowerSoldierNum::onEnter() { engine::Node::onEnter(); }

void TowerSoldierNum::onExit() { engine::Node::onExit(); }

void TowerSoldierNum::setUserID(int side) {
    userID = side;
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    // Side 0 has its capacity under the user's current tower type and level, the other sides in
    // the map's configuration. Talents are not added here.
    if (side == 0) {
        UserInfo user = data->getUserInfo();
        containSoldierCount = data->getCurrTowerInfo(user.towerID, user.towerLevel).soldierTotal;
    } else {
        containSoldierCount = data->getMapConfigBaseInfo(mapID, side).tower.soldierTotal;
    }
}

void TowerSoldierNum::setCurrentSoldierCount(int count) {
    currentSoldierCount = count;
    // Without a background picture there is no label, and the count is only stored.
    if (countLabel) {
        countLabel->setString(GameUtils::int2string(count));
        countLabel->setVisible(true);
    }
}

void TowerSoldierNum::initLayer() {
    if (!countBg) {
        countBg = engine::Sprite::createWithSpriteFrameName("gamelayer_soldiercountbg.png");
        if (!countBg) return; // logged by the sprite; the badge then shows nothing
        addChild(countBg);
    }
    if (!countLabel) {
        countLabel = engine::Label::createWithSystemFont("", "", 20, engine::Size::ZERO, engine::TextHAlignment::CENTER,
                                                         engine::TextVAlignment::TOP);
        countBg->addChild(countLabel);
    }
    countBg->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    countBg->setPosition(engine::Vec2::ZERO);
    engine::Size picture = countBg->getContentSize();
    countLabel->setTextColor(engine::Color4B::BLACK);
    countLabel->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    // The label is centred on a point two thirds up the picture: a picture of 60 by 30 puts it at
    // (30, 20).
    countLabel->setPosition(picture.width / 2, picture.height * 2 / 3);
    setContentSize(picture);
}
