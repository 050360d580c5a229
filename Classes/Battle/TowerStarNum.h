#pragma once

#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

// The star badge over a tower: up to three stars showing its star rank (3 all, 2 the outer two, 1 the middle
// one, any other value none).
class TowerStarNum : public engine::Node {
public:
    static TowerStarNum* create(int side);

    TowerStarNum() = default;
    ~TowerStarNum() override = default;
    void onEnter() override;
    void onExit() override;
    virtual bool init(int side);

    int getUserID() const { return userID; }
    void setUserID(int side) { userID = side; }
    int getStarNum() const { return starNum; }
    void setStarNum(int count);
    void initLayer();

    engine::Sprite* getStar(int index) const { return index >= 0 && index < 3 ? stars[index] : nullptr; }

private:
    using engine::Node::init;

    int userID = 0;
    int starNum = 0;
    engine::Sprite* stars[3] = {};
};
