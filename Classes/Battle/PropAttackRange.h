#pragma once

#include "Data/GameDataInfo.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

// The range marker that follows the finger while a prop is dragged onto the field: the prop's range picture,
// pulsing, greyed while the prop would hit nothing.
class PropAttackRange : public engine::Node {
public:
    static PropAttackRange* create(const PropBaseInfo& info);

    PropAttackRange() = default;
    ~PropAttackRange() override = default;
    void onEnter() override;
    void onExit() override;
    virtual bool init(const PropBaseInfo& info);

    // The grey look is a state: twice on and once off leaves the marker normal.
    void addColorGray();
    void removeColorGray();
    void initLayer();

    engine::Sprite* getRangeSprite() const { return rangeSprite; }
    const PropBaseInfo& getPropBaseInfo() const { return propBaseInfo; }

private:
    using engine::Node::init;

    PropBaseInfo propBaseInfo;
    engine::Sprite* rangeSprite = nullptr;
};
