#pragma once

#include "BaseLayer.h"

#include <array>
#include <future>
#include <string>

namespace engine {
class Scene;
class Sprite;
namespace ui {
class ImageView;
class Text;
} // namespace ui
} // namespace engine

// The short scene before every battle (scene tag 11). It reads no game data of its own: it stops the menu music,
// shows a caption whose dots grow every 0.5 s and one of five tips in turn (1, 2, 3, 4, 5, 1, ... within one
// process), and 3.5 s after it entered it replaces itself with a new battle scene, which reads currMapID itself.
// Meanwhile a worker decodes the pictures the battle's first frames show (GameLayer::entryPictures). Touches
// and the Back key are ignored; nothing shortens or cancels the wait. A battle that cannot be made (its map could
// never end, or is broken) is not started: a toast says so and the map selection follows kBackDelay later.
class LoadingLayer : public BaseLayer {
public:
    static constexpr int kSceneTag = 11;
    static constexpr int kTipCount = 5;
    static constexpr float kHandOverDelay = 3.5f; // seconds after entering
    static constexpr float kBackDelay = 2.5f;     // seconds from a battle that cannot be made to the map selection
    static constexpr float kCaptionStep = 0.5f;   // seconds between caption texts
    static constexpr int kCaptionSteps = 6;

    static engine::Scene* createScene();
    static LoadingLayer* create();
    ~LoadingLayer() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    // The hand-over to the battle, once, 3.5 s after entering.
    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onKeyPressed(engine::KeyCode key, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;
    void keyback() override;

    void initLayer();

    // The tip shown next (0 to 4); a new process starts at 0. Tests start a "new process" with reset.
    static int getTipCounter();
    static void resetTipCounter();
    // The width a text needs as drawn, on one line.
    static float renderedWidth(const engine::ui::Text* text);

    static constexpr const char* kLayout = "LoadingScene.csb";
    static constexpr const char* kSheet = "LoadingLayer/loadinglayer.plist";
    static constexpr const char* kSheetTexture = "LoadingLayer/loadinglayer.png";

private:
    void showNextCaption();

    int m_nCaptionIndex = 0;
    std::array<std::string, 3> m_captions = {"Loading .", "Loading ..", "Loading ..."};
    engine::Sprite* m_pSpriteBg = nullptr;
    engine::ui::ImageView* m_pTipsBg = nullptr;
    engine::ui::Text* m_pTips = nullptr;
    engine::ui::Text* m_pCaption = nullptr;
    std::future<void> m_battlePictures; // the worker decoding them
};
