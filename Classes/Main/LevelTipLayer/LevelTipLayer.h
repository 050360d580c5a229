#pragma once

#include "Main/PopupLayer/PopupLayer.h"

#include <functional>

namespace engine {
class Sprite;
namespace ui {
class Text;
}
} // namespace engine

// The banner that opens a battle without a tutorial: the map number and how many towers the first computer side
// and the player start with. On entering the stage its board fades in over 0.2 s, stays 1.8 s, slides up out of
// the window in 0.2 s (2.2 s in all), then the owner is called back with the banner and the banner removes itself.
// It swallows every touch meanwhile; a touch neither reaches the battle nor shortens the show. Its actions run on
// the engine's scheduler, so they go on while the battle (its parent) is paused.
//
// The owner creates it, calls setData and setCallBack, places it by its middle at the window centre and adds it
// (z-order 1000, popup tag 1004). The layout "LevelTipLayer.csb" must hold the sprite SpriteBg and the texts
// TextLevel, TextLevelNum, TextAiTowerX, TextAiTowerNum, TextMeTowerX and TextMeTowerNum; its pictures come from
// "GameLayer/leveltiplayer.plist".
class LevelTipLayer : public PopupLayer {
public:
    // Null (logged, naming the layout and the node) when the layout cannot be built.
    static LevelTipLayer* create();
    bool init() override;
    ~LevelTipLayer() override;

    // The map number shown to the player (map id + 1) and the starting towers of sides 1 and 0. Set before the
    // banner enters the stage, which writes them into the texts.
    void setData(int level, int aiTowerCount, int meTowerCount);
    // Called with the banner when its show ends; without one the banner only removes itself.
    template <class T> void setCallBack(T* target, void (T::*selector)(LevelTipLayer*)) {
        m_callback = bindOwner<LevelTipLayer>(target, selector);
    }

    void onEnter() override;

    // Builds the banner from its layout.
    bool initLayer();

    // "05" for 5, "10" for 10: at least two digits.
    static std::string levelText(int level);

    static constexpr const char* kLayoutFile = "LevelTipLayer.csb";
    static constexpr const char* kSheetFile = "GameLayer/leveltiplayer.plist";
    static constexpr const char* kSheetTexture = "GameLayer/leveltiplayer.png";
    static constexpr float kFadeIn = 0.2f;  // seconds
    static constexpr float kStay = 1.8f;    // seconds
    static constexpr float kSlideUp = 0.2f; // seconds

private:
    void endShow();

    int m_nLevel = 0;
    int m_nAiTowerCount = 0;
    int m_nMeTowerCount = 0;
    std::function<void(LevelTipLayer*)> m_callback;
    engine::Sprite* m_pSpriteBg = nullptr;
    engine::ui::Text* m_pTextLevel = nullptr;
    engine::ui::Text* m_pTextLevelNum = nullptr;
    engine::ui::Text* m_pTextAiTowerX = nullptr;
    engine::ui::Text* m_pTextAiTowerNum = nullptr;
    engine::ui::Text* m_pTextMeTowerX = nullptr;
    engine::ui::Text* m_pTextMeTowerNum = nullptr;
};
