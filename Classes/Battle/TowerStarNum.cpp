/*
 * Lays out three star pictures in a row and shows a pattern of them. Creation loads and places the
 * stars hidden, so nothing is visible until setStarNum picks the pattern. A missing picture leaves
 * an empty slot that the later steps skip.
 */
#include "Battle/TowerStarNum.h"

#include "engine/scene/Sprite.h"

#include <algorithm>

TowerStarNum* TowerStarNum::create(int side) { return engine::createObject<TowerStarNum>(side); }

bool TowerStarNum::init(int side) {
    if (!engine::Node::init()) return false;
    setUserID(side);
    initLayer();
    return true;
}

void TowerStarNum::onEnter() { engine::Node::onEnter(); }

void TowerStarNum::onExit() { engine::Node::onExit(); }

void TowerStarNum::initLayer() {
    float width = 0.0f, height = 0.0f;
    for (int i = 1; i <= 3; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "gamelayer_star%02d.png", i);
        engine::Sprite* star = engine::Sprite::createWithSpriteFrameName(name);
        if (!star) continue; // logged by the sprite
        stars[i - 1] = star;
        addChild(star);
        width += star->getContentSize().width;
        height = std::max(height, star->getContentSize().height);
    }
    setContentSize(engine::Size(width, height));
    setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    // Hidden stars keep their place in the row. Widths of 20, 24 and 20 give a badge 64 wide with
    // stars at 0, 20 and 44, so a rank of 2 leaves the middle gap open.
    float x = 0.0f;
    for (engine::Sprite* star : stars) {
        if (!star) continue;
        star->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
        star->setPosition(x, 0.0f);
        star->setVisible(false);
        x += star->getContentSize().width;
    }
}

void TowerStarNum::setStarNum(int count) {
    starNum = count;
    // Starting from all false also hides stars left over from an earlier rank.
    bool shown[3] = {false, false, false};
    if (count == 3) shown[0] = shown[1] = shown[2] = true;
    if (count == 2) shown[0] = shown[2] = true;
    if (count == 1) shown[1] = true;
    for (int i = 0; i < 3; ++i) {
        if (stars[i]) stars[i]->setVisible(shown[i]);
    }
}
