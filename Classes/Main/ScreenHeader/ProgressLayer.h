#pragma once

#include "BaseLayer.h"
#include "Main/ScreenHeader/ScreenHeader.h"
#include "Main/ScreenHeader/TipToast.h"
#include "engine/ui/Widget.h"

#include <string>

namespace engine::ui {
class Button;
class ImageView;
} // namespace engine::ui

// What the five progression screens (tasks, heroes, talents, towers, props) share: their own sprite sheet,
// loaded when built and again on every entry; the screen header with its buy-coins pulse and coin observers; the
// touch and keyboard listeners from the end of the entry on and the menu music; the close button and the Back
// key that lead home; the banner hidden on exit; their tip toasts and the spending milestones of a purchase.
class ProgressLayer : public BaseLayer {
public:
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    // Back: home (screens with popups close them first).
    void keyback() override;

    // ---- the screen header (ScreenHeader) under the names every screen has ----
    void initCoinInfo(const UserInfo& user) { m_header.initCoinInfo(user); }
    void initAchieveInfo(const UserInfo& user, const AchieveBaseInfo& level) { m_header.initAchieveInfo(user, level); }
    void addEffect() { m_header.addEffect(); }
    void onTouchButtonBuyCoin(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void callbackBuySuccessed(engine::Ref* sender) { m_header.refreshCoins(); }
    void callbackTaskFinishReward(engine::Ref* sender) { m_header.refreshCoins(); }
    ScreenHeader& getHeader() { return m_header; }

    // The tip toast of one of this screen's codes at a point in window coordinates; another code shows nothing.
    void showTipsLayer(int code, const engine::Vec2& position);
    // The spending milestones after a purchase (the new spending total).
    void uploadUseCoinCount(int total);

    // The kit's common pictures (buttons, boards, the header), which every progression screen uses.
    static constexpr const char* kCommonSheet = "UI/widgets.plist";
    static constexpr const char* kCommonTexture = "UI/widgets.png";

    // The screen's node tree as loaded (null when it could not be).
    engine::Node* getRoot() const { return m_pRoot; }

protected:
    // `sheet` and `texture`: the screen's sprite sheet.
    ProgressLayer(const char* sheet, const char* texture) : m_sheet(sheet), m_texture(texture) {}

    // BaseLayer::init and the sheets; the screen's own init then runs initLayer().
    bool initProgressLayer();
    // Loads the node tree and adds it; logs (naming the file) and answers null when it cannot be built.
    engine::Node* loadLayout(const char* file);
    // Binds and sets up the header, "ButtonClose" (home) and "MaskBg" (hidden), "SceneTitle" (from `titleKey`).
    void bindCommon(ScreenHeader::Config config, const char* titleKey);

    // The text key of a tip code this screen shows (null for any other code), and its toast's style.
    virtual const char* getTipKey(int code) const { return nullptr; }
    virtual TipToast::Style getTipStyle() const { return TipToast::Style::LINEAR; }

    void onTouchButtonClose(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    ScreenHeader m_header;
    engine::Node* m_pRoot = nullptr;
    engine::ui::ImageView* m_pMaskBg = nullptr;
    engine::ui::Button* m_pButtonClose = nullptr;

private:
    void addSheets();

    const char* m_sheet;
    const char* m_texture;
};
