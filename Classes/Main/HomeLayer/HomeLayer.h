#pragma once

#include "BaseLayer.h"

namespace engine {
class Scene;
namespace ui {
class Text;
}
} // namespace engine

// The home scene in its smallest form: it shows the player's coins from the game data. The Back key hands the
// exit to the host. The full home hub replaces it.
class HomeLayer : public BaseLayer {
public:
    static constexpr int kSceneTag = 2;

    static engine::Scene* createScene();
    static HomeLayer* create();

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void keyback() override;

    // The coin counter as shown.
    std::string getCoinText() const;

private:
    void updateCoins();
    engine::ui::Text* m_pCoinText = nullptr;
};
