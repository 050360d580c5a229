#pragma once

#include "BaseLayer.h"

#include <future>

class GameDataBaseManager;
class WarnBoxLayer;
struct GameDataProblem;

namespace engine {
class Scene;
class Sprite;
namespace ui {
class LoadingBar;
class Text;
} // namespace ui
} // namespace engine

// The start-up scene, the first the game runs. It shows a progress bar that counts one per frame; 0.1 s after
// entering it loads the game data (creating, upgrading and loading the game database) and registers every
// sound, all in one frame; at 100 it waits 0.1 s and replaces itself with the home scene. Touches and the Back key
// do nothing. While the bar runs, a worker thread decodes the home hub's pictures into the picture cache (it only
// decodes; everything else stays on the main thread), and the start-up sheet is not kept once the scene is gone.
//
// When the saved game is damaged (it has been moved aside intact), the bar stops and the warning box asks: Yes
// starts a fresh game from the shipped copy and the bar goes on; No quits. When the game data cannot be loaded at
// all, the bar stops for good and the reason, with what the player can do, stands wrapped in the middle of the
// screen in the player's language. StartupReport tells the program around the game which it was.
class InitLayer : public BaseLayer {
public:
    static constexpr int kSceneTag = 1;

    static engine::Scene* createScene();
    static InitLayer* create();
    ~InitLayer() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    // One frame: the progress goes up by one (the frame's time is not used).
    void update(float dt) override;
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onKeyPressed(engine::KeyCode key, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;
    void keyback() override;

    void initLayer();
    // The loading step: the game data, then the sounds.
    void startLoading(float dt);
    void loadDataBase();
    void loadSound();

    // Frames counted so far, 0 to 100.
    float getProgress() const { return m_fProgress; }
    // Whether the game data failed to load (the scene then stays).
    bool isLoadFailed() const { return m_isLoadFailed; }

    // The warning box about a damaged saved game was answered.
    void onDamagedBoxClosed(WarnBoxLayer* box);

private:
    void showCaption(const std::string& text);
    // Acts on the outcome of a load: goes on, asks about a damaged saved game, or stops with the reason.
    void takeLoadOutcome(GameDataBaseManager* data);
    void showFailure(const GameDataProblem& problem);
    void askAboutDamagedProgress(const GameDataProblem& problem);

    float m_fProgress = 0.0f;
    engine::Sprite* m_pBgSprite = nullptr;
    engine::Sprite* m_pLogoSprite = nullptr;
    engine::Sprite* m_pLoadingBarBg = nullptr;
    engine::ui::LoadingBar* m_pLoadingBar = nullptr;
    engine::ui::Text* m_pLoadingText = nullptr;
    bool m_isLoadFailed = false;
    std::future<void> m_hubPictures; // the worker decoding the hub's pictures
};
