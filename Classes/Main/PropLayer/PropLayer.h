#pragma once

#include "Data/GameDataInfo.h"
#include "Main/ScreenHeader/ProgressLayer.h"

#include <vector>

namespace engine {
class Scene;
class Sprite;
namespace ui {
class Layout;
class ScrollView;
} // namespace ui
} // namespace engine

class PropItemLayer;

// The prop screen (scene tag 7): one card per prop row, side by side in a horizontal list, each with a buy button.
// A purchase takes the coins and raises the prop's count in one step (PropItemLayer::buy); short coins open the
// coin shop, a prop at its upper limit shows a tip. Close and Back lead home. Node tree "PropScene.csb", sheet
// "PropLayer/proplayer.plist".
class PropLayer : public ProgressLayer {
public:
    static constexpr int kSceneTag = 7;
    // The least room between two cards, design units: cards that do not fit make the list scroll instead of
    // overlapping.
    static constexpr float kMinGap = 12.0f;

    static engine::Scene* createScene();
    static PropLayer* create();
    bool init() override;

    void initLayer();
    void initPropInfo(const PropInfo& props);
    // The owner callback of every card, by the card's result code.
    void callbackBuyItem(PropItemLayer* card);

    const std::vector<PropItemLayer*>& getCards() const { return m_cards; }
    engine::ui::ScrollView* getList() const { return m_pScrollView; }

    PropLayer();

protected:
    const char* getTipKey(int code) const override;
    TipToast::Style getTipStyle() const override { return TipToast::Style::EASED; }

private:
    std::vector<PropItemLayer*> m_cards;
    engine::ui::Layout* m_pContainer = nullptr;
    engine::Sprite* m_pBoardBg = nullptr;
    engine::ui::ImageView* m_pScrollViewBg = nullptr;
    engine::ui::ScrollView* m_pScrollView = nullptr;
    engine::Sprite* m_pTitleBg = nullptr;
};
