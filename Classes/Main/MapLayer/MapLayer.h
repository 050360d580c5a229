#pragma once

#include "BaseLayer.h"
#include "Main/ScreenHeader/ScreenHeader.h"

#include <map>

namespace engine {
class Scene;
namespace ui {
class Button;
class ImageView;
class ScrollView;
} // namespace ui
} // namespace engine

class GuideLayer;
class MapViewLayer;
class SetLayer;

// The campaign map selection (scene tag 4): one page per map module side by side on a horizontally scrolled
// strip, scrolled so that the highest unlocked map is in view. A tap on an unlocked map card stores that map as
// currMapID and goes to the pre-battle loading scene. It carries the screen header (display-only achievement
// block), a Return button back home and a settings button. On the first visit a tutorial overlay leads to the
// first map card and the first battle on map 0.
class MapLayer : public BaseLayer {
public:
    static constexpr int kSceneTag = 4;
    static constexpr float kViewWidth = 1280.0f;
    static constexpr float kViewHeight = 720.0f;

    static engine::Scene* createScene();
    static MapLayer* create();
    ~MapLayer() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onKeyPressed(engine::KeyCode key, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;
    void keyback() override;

    void initLayer();
    // Builds the pages and the initial offset.
    void initScrollView();
    void addEffect();

    void onTouchButtonReturn(engine::Ref* sender, int type);
    void onTouchButtonBuyCoin(engine::Ref* sender, int type);
    void onTouchButtonSet(engine::Ref* sender, int type);
    // A card tap reported by its page: only a page with an unlocked clicked map starts the loading scene.
    void callbackGameEnter(MapViewLayer* page);
    void callbacMapItemGuideEnd(GuideLayer* guide);
    void callbackCloseSetLayer(SetLayer* popup);
    void callbackBuySuccessed(engine::Ref* sender);
    void callbackTaskFinishReward(engine::Ref* sender);

    // The strip's offset that shows the card at strip x `cardX` (a strip `stripWidth` wide in a view
    // `viewWidth` wide): 0 near the left end, the right end from stripWidth - viewWidth on, else centred.
    static float offsetFor(float cardX, float stripWidth, float viewWidth);

    const std::map<int, MapViewLayer*>& getPages() const { return m_pages; }
    engine::ui::ScrollView* getScrollView() const { return m_pScrollView; }
    float getInitialOffset() const { return m_fOffset; }
    ScreenHeader& getHeader() { return m_header; }
    GuideLayer* getGuideLayer() const { return m_pGuideLayer.get(); }

    static constexpr const char* kLayout = "MapScene.csb";
    static constexpr const char* kGuideFlag = "isFinishClickMapItemGuide";

private:
    static void loadSheets();
    bool startMapItemGuide();
    static void goToLoading();

    std::map<int, MapViewLayer*> m_pages;
    engine::WeakRef<GuideLayer> m_pGuideLayer; // the map-item overlay while it is shown (a child)
    engine::ui::ImageView* m_pMaskBg = nullptr;
    engine::ui::ScrollView* m_pScrollView = nullptr;
    engine::ui::Button* m_pButtonReturn = nullptr;
    engine::ui::Button* m_pButtonSet = nullptr;
    ScreenHeader m_header;
    float m_fOffset = 0.0f;
};
