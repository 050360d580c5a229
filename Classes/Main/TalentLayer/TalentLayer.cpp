/*
 * Runs the talent screen: it sorts the talent rows into one list per category, draws an item for
 * each and shows a chosen talent in the panel. The lists are the screen's own copy of the data,
 * and a row's place in its list is also its item's index. A tap on an item stores the talent's
 * type and id as the current pair, and the learn handler uses that pair to find the row again.
 * After a successful learn the list, the count, the item, the panel and the bar are updated in
 * place, without reloading. Separately, the layer's touch methods show and hide the category
 * bubbles.
 */
#include "Main/TalentLayer/TalentLayer.h"

#include "Data/GameDataBaseManager.h"
#include "Main/ScreenHeader/ScreenSupport.h"
#include "Main/TalentLayer/TalentRules.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/action/IntervalActions.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

using engine::ui::Widget;
using ScreenSupport::findNode;

namespace {
constexpr const char* kSheet = "TalentLayer/talentlayer.plist";
constexpr const char* kSheetTexture = "TalentLayer/talentlayer.png";
constexpr const char* kLayout = "TalentScene.csb";
constexpr const char* kItemFlash = "GameEffect/effect_UI_tianfujiemian_kapai_shanguang.csb";
constexpr const char* kLearnFlash = "GameEffect/effect_UI_tianfujiemian_daoju_shanguang.csb";
// This table and the two below are indexed by talentType, so their order must match: 0 hero, 1
// tower, 2 prop, as in the three init methods of the header.
constexpr const char* kPrefix[TalentLayer::kCategories] = {"Hero", "Tower", "Prop"};
constexpr const char* kIconFamily[TalentLayer::kCategories] = {
    "talentlayer_herotalenticon", "talentlayer_towertalenticon", "talentlayer_proptalenticon"};
constexpr const char* kBubbleKey[TalentLayer::kCategories] = {"STR_TALENTSCENE_HERODESC", "STR_TALENTSCENE_TOWERDESC",
                                                              "STR_TALENTSCENE_PROPDESC"};
constexpr const char* kFrameLearned = "talentlayer_itemframe1.png";
constexpr const char* kFrameNotLearned = "talentlayer_itemframe2.png";
// Set on the button of a locked talent. drawItem sets white in the other case, so a redraw after
// unlocking removes the tint.
const engine::Color3B kLockedTint(110, 110, 120);
// Passed to showTipsLayer after learning; getTipKey answers the same code with the text key.
constexpr int kTipLearned = 11;
// Seconds a bubble takes to grow to full size.
constexpr float kBubbleGrow = 0.15f;

template <class T> void show(T* node, bool visible = true) {
    if (node) node->setVisible(visible);
}

// The type comes from data rows and is used as an array index, so it is tested first; 3 is already
// out of range.
bool inCategory(int type) { return type >= 0 && type < TalentLayer::kCategories; }
} // namespace

TalentLayer::TalentLayer() : ProgressLayer(kSheet, kSheetTexture) {}

engine::Scene* TalentLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (TalentLayer* layer = create()) scene->addChild(layer);
    scene->setTag(kSceneTag);
    return scene;
}

TalentLayer* TalentLayer::create() { return engine::createObject<TalentLayer>(); }

bool TalentLayer::init() {
    if (!initProgressLayer()) return false;
    initLayer();
    return true;
}

// Finds the nodes of one category by name: with prefix "Tower", item 2 has the button
// "TowerTalentItemButton2". It appends to the category's vectors, so it must run once per
// category; a second run would double the entries.
void TalentLayer::bindCategory(int t, const char* prefix, int items) {
    Category& c = m_category[t];
    const std::string x = prefix;
    c.iconBg = findNode<engine::Sprite>(m_pRoot, x + "TalentIconBg");
    c.icon = findNode<engine::Sprite>(m_pRoot, x + "TalentIcon");
    c.bubble = findNode<engine::ui::ImageView>(m_pRoot, x + "TalentIconBubble");
    c.bubbleDesc = findNode<engine::ui::Text>(m_pRoot, x + "TalentIconDesc");
    c.progress = findNode<engine::Node>(m_pRoot, x + "Progress");
    c.progressBarBg = findNode<engine::Sprite>(m_pRoot, x + "ProgressBarBg");
    c.progressBar = findNode<engine::ui::LoadingBar>(m_pRoot, x + "ProgressBar");
    c.frameBgs = findNode<engine::Node>(m_pRoot, x + "TalentItemFrameBg");
    c.buttons = findNode<engine::Node>(m_pRoot, x + "TalentItemButton");
    c.frames = findNode<engine::Node>(m_pRoot, x + "TalentItemFrame");
    c.redTips = findNode<engine::Node>(m_pRoot, x + "TalentItemRedTips");
    // The bubble and its text are left out of this list because the bubble starts hidden.
    for (engine::Node* node : std::initializer_list<engine::Node*>{
             c.iconBg, c.icon, c.progress, c.progressBarBg, c.progressBar, c.frameBgs, c.buttons, c.frames, c.redTips})
        show(node);
    // The layout numbers its items from 1 while the vectors and handlers count from 0, so item k
    // is stored at k - 1.
    for (int k = 1; k <= items; ++k) {
        const std::string n = GameUtils::int2string(k);
        // A node that is not found is stored as null rather than left out. That keeps the four
        // vectors equally long and each index on the same item.
        c.frameBg.push_back(findNode<engine::Sprite>(m_pRoot, x + "TalentItemFrameBg" + n));
        c.button.push_back(findNode<engine::ui::Button>(m_pRoot, x + "TalentItemButton" + n));
        c.frame.push_back(findNode<engine::Sprite>(m_pRoot, x + "TalentItemFrame" + n));
        c.redTip.push_back(findNode<engine::Sprite>(m_pRoot, x + "TalentItemRedTips" + n));
        show(c.frameBg.back());
        show(c.frame.back());
        show(c.redTip.back());
        if (engine::ui::Button* button = c.button.back()) {
            const int index = k - 1;
            button->addTouchEventListener(
                [this, t, index](engine::Ref*, Widget::TouchEventType type) { onTouchButtonItem(t, index, type); });
            ScreenSupport::setButtonOn(button, true);
        }
    }
    // The bubble: its insets take the text's size; hidden at scale 0.
    ScreenSupport::setText(c.bubbleDesc, kBubbleKey[t]);
    if (c.bubble) {
        // Measured after the text was set, because the size depends on it. The origin is kept and
        // only the extent changes: an origin of (10, 12) and a text of 200 by 60 give insets of
        // (10, 12, 200, 60). Without a text node the extent is zero.
        engine::Size text = c.bubbleDesc ? c.bubbleDesc->getContentSize() : engine::Size::ZERO;
        engine::Rect insets = c.bubble->getCapInsets();
        c.bubble->setCapInsets(engine::Rect(insets.origin.x, insets.origin.y, text.width, text.height));
        c.bubble->setScale(0.0f);
        c.bubble->setVisible(false);
    }
}

void TalentLayer::initLayer() {
    // The layout comes first, since the later lookups search its tree.
    engine::Node* root = loadLayout(kLayout);
    bindCommon(ScreenHeader::Config(), "STR_TALENTSCENE_TITLE");
    m_pBoardBg = findNode<engine::Sprite>(root, "BoardBg");
    m_pTalentIconBg = findNode<engine::Sprite>(root, "TalentIconBg");
    m_pTalentInfoBg = findNode<engine::Sprite>(root, "TalentInfoBg");
    m_pTalentIcon = findNode<engine::Sprite>(root, "TalentIcon");
    m_pTalentDesc = findNode<engine::ui::Text>(root, "TalentDesc");
    m_pTalentUnlockBg = findNode<engine::Sprite>(root, "TalentUnlockBg");
    m_pUnlockDesc = findNode<engine::ui::Text>(root, "UnlockDesc");
    m_pCourseCleared = findNode<engine::ui::Text>(root, "CourseCleared");
    m_pButtonLearnItem = findNode<engine::ui::Button>(root, "ButtonLearnItem");
    m_pTitleBg = findNode<engine::Sprite>(root, "TitleBg");
    // The learned label is not in this list; whether it shows is decided when a talent enters the
    // panel.
    for (engine::Node* node :
         std::initializer_list<engine::Node*>{m_pBoardBg, m_pTalentIconBg, m_pTalentInfoBg, m_pTalentIcon,
                                              m_pTalentDesc, m_pTalentUnlockBg, m_pUnlockDesc, m_pTitleBg})
        show(node);
    // Must run before initTalentInfo. initCategory indexes the vectors filled here up to the same
    // getItemCount(t), so both have to use that count.
    for (int t = 0; t < kCategories; ++t)
        bindCategory(t, kPrefix[t], TalentRules::getItemCount(t));
    if (m_pButtonLearnItem) {
        m_pButtonLearnItem->addTouchEventListener(
            [this](engine::Ref* sender, Widget::TouchEventType type) { onTouchButtonLearnItem(sender, type); });
        ScreenSupport::setButtonOn(m_pButtonLearnItem, true);
        // The title is set up once here; initTalentBaseInfo later replaces the "0" with the
        // talent's price.
        ScreenSupport::setButtonTitle(m_pButtonLearnItem, "0", 32.0f, 2.0f);
    }
    ScreenSupport::setText(m_pCourseCleared, "STR_TALENTSCENE_LEARNED");

    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    UserInfo user = data->getUserInfo();
    initCoinInfo(user);
    initAchieveInfo(user, data->getAchieveBaseInfo(user.achieveLevel));
    initTalentInfo(data->getTalentInfo());
    AdsManager::getInstance()->setLevel(-1);
}

void TalentLayer::initTalentInfo(const TalentInfo& talents) {
    // Clearing first lets the method run again with new rows without doubling the items.
    for (auto& list : m_talentLists)
        list.clear();
    // The capacity limits the loop as well, in case the count is larger than the array.
    for (int i = 0; i < talents.count && i < TalentInfo::kCapacity; ++i) {
        const TalentBaseInfo& talent = talents.items[i];
        if (!inCategory(talent.talentType)) continue;
        // Rows keep their order within a category: the third row of type 0 becomes hero item index
        // 2, wherever it stands among the other types.
        std::vector<TalentBaseInfo>& list = m_talentLists[talent.talentType];
        // A category shows as many talents as it has items.
        if (static_cast<int>(list.size()) < TalentRules::getItemCount(talent.talentType)) list.push_back(talent);
    }
    // Drawing waits until all rows are sorted, because each category needs its complete list for
    // the items and the count.
    initHeroTalentInfo();
    initTowerTalentInfo();
    initPropTalentInfo();
}

void TalentLayer::initCategory(int t) {
    const int achieveLevel = GameDataBaseManager::getInstance()->getUserInfo().achieveLevel;
    const std::vector<TalentBaseInfo>& list = m_talentLists[t];
    // The count is rebuilt from zero, so a repeated call does not add to the old one.
    m_learnedCount[t] = 0;
    const int items = TalentRules::getItemCount(t);
    for (int k = 0; k < items; ++k) {
        if (k < static_cast<int>(list.size())) {
            drawItem(t, k, list[k], achieveLevel);
            // The same rule as in drawItem: a row marked learned but still locked does not count.
            m_learnedCount[t] += list[k].unlockState != 0 && list[k].learnState != 0 ? 1 : 0;
            continue;
        }
        // No talent for this item: it stays empty and takes no touches.
        Category& c = m_category[t];
        show(c.frameBg[k], false);
        show(c.frame[k], false);
        show(c.redTip[k], false);
        ScreenSupport::setButtonOn(c.button[k], false);
    }
    // The bar is drawn after the loop, when the count is complete.
    updateProgress(t);
}

void TalentLayer::drawItem(int t, int k, const TalentBaseInfo& talent, int achieveLevel) {
    Category& c = m_category[t];
    const bool locked = talent.unlockState == 0;
    // Locked takes precedence. unlockState 0 is locked whatever learnState says, 1 with learnState
    // 0 is open, and 1 with learnState 1 is learned.
    const bool learned = !locked && talent.learnState != 0;
    // The background stands only behind a learned item; the frame below is shown in all three
    // states.
    show(c.frameBg[k], learned);
    if (c.frame[k]) {
        c.frame[k]->setSpriteFrame(learned ? kFrameLearned : kFrameNotLearned);
        c.frame[k]->setVisible(true);
        c.frame[k]->setGrey(locked);
    }
    // A talent the rank has not opened yet is drawn dim in a grey frame, so it does not look learnable; it still
    // takes a tap, which shows what opens it.
    if (c.button[k]) c.button[k]->setColor(locked ? kLockedTint : engine::Color3B::WHITE);
    // The tip depends on the talent's state as well as the rank, so the item has to be drawn again
    // when either changes.
    show(c.redTip[k], TalentRules::isRedTip(talent, achieveLevel));
}

void TalentLayer::updateProgress(int t) {
    engine::ui::LoadingBar* bar = m_category[t].progressBar;
    if (!bar) return;
    const float percent = TalentRules::getCategoryPercent(m_learnedCount[t], t);
    bar->setPercent(percent);
    // With nothing learned the bar is hidden altogether.
    bar->setVisible(percent > 0.0f);
}

void TalentLayer::initTalentBaseInfo(const TalentBaseInfo& talent) {
    // Leaving before anything is stored keeps m_nCurrTalentType a valid index into the lists.
    if (!inCategory(talent.talentType)) return;
    const std::string id = GameUtils::int2string(talent.talentID);
    if (m_pTalentIcon) {
        // The file name joins the category's family and the id: type 1 with id 7 gives
        // "talentlayer_towertalenticon7.png".
        m_pTalentIcon->setSpriteFrame(std::string(kIconFamily[talent.talentType]) + id + ".png");
        m_pTalentIcon->setVisible(true);
    }
    // Type and id are stored together, since the learn handler searches the list of this type for
    // this id.
    m_nCurrTalentType = talent.talentType;
    m_nCurrTalentId = talent.talentID;
    ScreenSupport::setText(m_pTalentDesc, "STR_TALENTSCENE_DESC" + id);
    const bool locked = talent.unlockState == 0;
    // Exactly one of three states holds: locked shows the lock background and the requirement,
    // open shows the learn button, and learned shows the label.
    const bool open = !locked && talent.learnState == 0;
    show(m_pCourseCleared, !locked && !open);
    show(m_pTalentUnlockBg, locked);
    ScreenSupport::setButtonOn(m_pButtonLearnItem, open);
    if (m_pButtonLearnItem) m_pButtonLearnItem->setTitleText(GameUtils::int2string(talent.learnCondition));
    ScreenSupport::setText(m_pUnlockDesc, "STR_TALENTSCENE_UNLOCKDESC" + id);
    // What opens the talent is said only while it is locked; an open or learned one needs no such line.
    show(m_pUnlockDesc, locked);
}

void TalentLayer::onEnter() {
    ProgressLayer::onEnter();
    // Each entry puts the first hero talent in the panel, also on return from a screen pushed over
    // this one; an earlier choice is not kept.
    if (!m_talentLists[0].empty()) {
        initTalentBaseInfo(m_talentLists[0][0]);
        return;
    }
    // No hero talent at all: an empty panel without a learn button.
    m_nCurrTalentType = 0;
    // With this pair the learn handler searches the hero list, which is empty here, and so does
    // nothing.
    m_nCurrTalentId = 0;
    ScreenSupport::setButtonOn(m_pButtonLearnItem, false);
    for (engine::Node* node : std::initializer_list<engine::Node*>{m_pCourseCleared, m_pTalentUnlockBg, m_pTalentIcon,
                                                                   m_pTalentDesc, m_pUnlockDesc})
        show(node, false);
}

void TalentLayer::onTouchButtonItem(int t, int index, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED || !inCategory(t)) return;
    // The limit is the list's size, not the number of items, so an item without a talent returns
    // before the sound. As a list is never longer than its category's items, the index also fits
    // the node vectors.
    if (index < 0 || index >= static_cast<int>(m_talentLists[t].size())) return;
    GameSoundManager::playEffect(GameSound::CLICK_TALENT_ITEM);
    Category& c = m_category[t];
    // The flash becomes a child of the frames node, so the item's window position is converted
    // into that node's space.
    if (c.frames && c.frame[index]) {
        ScreenSupport::playOnceEffect(c.frames, kItemFlash,
                                      c.frames->convertToNodeSpace(ScreenSupport::windowPositionOf(c.frame[index])), 1,
                                      0, 10);
    }
    // The row comes from the screen's own list, so a talent learned since the screen was built
    // appears as learned.
    initTalentBaseInfo(m_talentLists[t][index]);
}

void TalentLayer::onTouchButtonLearnItem(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED || !inCategory(m_nCurrTalentType)) return;
    std::vector<TalentBaseInfo>& list = m_talentLists[m_nCurrTalentType];
    // Finds the row's place by id, because that place is needed to update the list and redraw the
    // right item. It stays -1 if no row matches, and the tap is then ignored.
    int index = -1;
    for (int k = 0; k < static_cast<int>(list.size()); ++k) {
        if (list[k].talentID == m_nCurrTalentId) {
            index = k;
            break;
        }
    }
    if (index < 0) return;
    // The screen's own data changes only after the result Learned; the other results leave list,
    // count and panel as they were.
    switch (TalentRules::learnTalent(m_nCurrTalentId)) {
    case LearnResult::NotLearnable:
    case LearnResult::NotStored:
        return;
    case LearnResult::CoinsShort:
        GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
        // The shop is pushed over this screen, and the talent stays unlearned.
        ScreenHeader::pushCoinShop();
        return;
    case LearnResult::Learned:
        break;
    }
    GameSoundManager::playEffect(GameSound::CLICK_LEARN_TALENT);
    // The user data is read again because learning has just taken the price from the coins.
    initCoinInfo(GameDataBaseManager::getInstance()->getUserInfo());
    // Without this the redraw below would still show the item as not learned, and a later tap on
    // it would offer the learn button again.
    list[index].learnState = 1;
    // Adding one is enough, since this talent was not learned before and so was not yet counted.
    ++m_learnedCount[m_nCurrTalentType];
    showTipsLayer(kTipLearned, ScreenSupport::toastPosition());

    // Puts the panel into the learned state by hand, as initTalentBaseInfo would for this row.
    ScreenSupport::setButtonOn(m_pButtonLearnItem, false);
    show(m_pTalentUnlockBg, false);
    show(m_pCourseCleared);
    // The item of the learned row, by its place in the list.
    drawItem(m_nCurrTalentType, index, list[index], GameDataBaseManager::getInstance()->getUserInfo().achieveLevel);
    if (m_pTalentInfoBg && m_pTalentIcon) {
        ScreenSupport::playOnceEffect(
            m_pTalentInfoBg, kLearnFlash,
            m_pTalentInfoBg->convertToNodeSpace(ScreenSupport::windowPositionOf(m_pTalentIcon)), 500, 0, 25);
    }
    // Comes after the count was raised, from which the bar takes its length.
    updateProgress(m_nCurrTalentType);
}

int TalentLayer::findCategoryAt(const engine::Vec2& windowPoint) const {
    if (!m_pBoardBg) return -1;
    // The finger and both corners of each box are compared in the board's space, so moving or
    // scaling the whole board does not affect the test.
    engine::Vec2 point = m_pBoardBg->convertToNodeSpace(windowPoint);
    for (int t = 0; t < kCategories; ++t) {
        engine::Sprite* iconBg = m_category[t].iconBg;
        // Visibility is tested through the whole tree, so an icon under a hidden parent is not
        // hit.
        if (!iconBg || !iconBg->isVisibleInTree()) continue;
        // The icon background's box in the board's space.
        engine::Node* parent = iconBg->getParent();
        // The bounding box is given in the parent's space, which is why its corners go through the
        // parent to world space and from there to the board.
        engine::Rect box = iconBg->getBoundingBox();
        engine::Vec2 low = m_pBoardBg->convertToNodeSpace(parent->convertToWorldSpace(box.origin));
        engine::Vec2 high =
            m_pBoardBg->convertToNodeSpace(parent->convertToWorldSpace(engine::Vec2(box.getMaxX(), box.getMaxY())));
        // The edges count as inside. If two boxes overlap, the lower category number wins.
        if (point.x >= low.x && point.x <= high.x && point.y >= low.y && point.y <= high.y) return t;
    }
    return -1;
}

void TalentLayer::hideBubbles() {
    for (Category& c : m_category)
        show(c.bubble, false);
}

bool TalentLayer::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    ProgressLayer::onTouchBegan(touch, event);
    int t = findCategoryAt(touch->getLocation());
    if (t >= 0 && m_category[t].bubble) {
        engine::ui::ImageView* bubble = m_category[t].bubble;
        // Stops a growth still running from an earlier touch, which would otherwise go on changing
        // the scale alongside the new one.
        bubble->stopAllActions();
        bubble->setScale(0.0f);
        bubble->setVisible(true);
        bubble->runAction(engine::ScaleTo::create(kBubbleGrow, 1.0f));
    }
    // Claims the touch even outside the icons, so that the later move and end calls arrive and can
    // hide the bubbles.
    return true;
}

void TalentLayer::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    ProgressLayer::onTouchMoved(touch, event);
    // All bubbles are hidden before one is picked, so sliding off an icon also hides its bubble.
    hideBubbles();
    int t = findCategoryAt(touch->getLocation());
    if (t >= 0) show(m_category[t].bubble);
}

void TalentLayer::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    ProgressLayer::onTouchEnded(touch, event);
    hideBubbles();
}

void TalentLayer::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    ProgressLayer::onTouchCancelled(touch, event);
    // A cancelled touch does not reach onTouchEnded, so without this a bubble would stay on
    // screen.
    hideBubbles();
}

// A null result means this screen has no text for the code.
const char* TalentLayer::getTipKey(int code) const { return code == kTipLearned ? "STR_LEARNTALENT_SUCCESS" : nullptr; }
