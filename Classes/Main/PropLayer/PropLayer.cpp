/*
 * Builds the prop screen and reacts to the purchases its cards make. init binds the layout, fills
 * the header from the user's record and lays out one card per prop in a horizontal list. The
 * buying itself happens in the card; callbackBuyItem only reads the result from the card's user
 * data and answers with a tip, a refreshed coin display or the coin shop.
 */
#include "Main/PropLayer/PropLayer.h"

#include "Data/GameDataBaseManager.h"
#include "Main/PropLayer/PropItemLayer.h"
#include "Main/ScreenHeader/ScreenSupport.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"

#include <algorithm>

using ScreenSupport::findNode;

namespace {
constexpr const char* kSheet = "PropLayer/proplayer.plist";
constexpr const char* kSheetTexture = "PropLayer/proplayer.png";
constexpr const char* kLayout = "PropScene.csb";
// Codes shared by callbackBuyItem, which picks the tip, and getTipKey, which turns the code into a
// string key; a new tip needs both.
constexpr int kTipBought = 3, kTipAtLimit = 5;
} // namespace

PropLayer::PropLayer() : ProgressLayer(kSheet, kSheetTexture) {}

engine::Scene* PropLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    // If the layer cannot be created, the caller still gets a tagged scene, only without content.
    if (PropLayer* layer = create()) scene->addChild(layer);
    scene->setTag(kSceneTag);
    return scene;
}

PropLayer* PropLayer::create() { return engine::createObject<PropLayer>(); }

bool PropLayer::init() {
    if (!initProgressLayer()) return false;
    initLayer();
    return true;
}

void PropLayer::initLayer() {
    engine::Node* root = loadLayout(kLayout);
    bindCommon(ScreenHeader::Config(), "STR_PROPSCENE_TITLE");
    m_pBoardBg = findNode<engine::Sprite>(root, "BoardBg");
    m_pScrollViewBg = findNode<engine::ui::ImageView>(root, "ScrollViewBg");
    m_pScrollView = findNode<engine::ui::ScrollView>(root, "ScrollView");
    m_pTitleBg = findNode<engine::Sprite>(root, "TitleBg");
    for (engine::Node* node :
         std::initializer_list<engine::Node*>{m_pBoardBg, m_pScrollViewBg, m_pScrollView, m_pTitleBg})
        if (node) node->setVisible(true);

    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    UserInfo user = data->getUserInfo();
    initCoinInfo(user);
    initAchieveInfo(user, data->getAchieveBaseInfo(user.achieveLevel));
    initPropInfo(data->getPropInfo());
    AdsManager::getInstance()->setLevel(-1);
}

// Works in two passes: the first creates the cards, the second places them, because the gap
// depends on how many cards were really made.
void PropLayer::initPropInfo(const PropInfo& props) {
    // A second build replaces the first.
    if (m_pContainer) m_pContainer->removeFromParentAndCleanup(true);
    // The old cards went with their container, so these plain pointers must be dropped as well.
    m_cards.clear();
    auto* container = engine::ui::Layout::create();
    m_pContainer = container;
    // Caps the row count at the size of the items array, so the loop cannot read past its end.
    const int n = std::min(props.count, PropInfo::kCapacity);
    const engine::Size view = m_pScrollView ? m_pScrollView->getContentSize() : engine::Size::ZERO;
    engine::Size card;
    for (int i = 0; i < n; ++i) {
        PropItemLayer* item = PropItemLayer::create();
        if (!item) continue;
        item->setPropBaseInfo(props.items[i]);
        item->setCallBack(this, &PropLayer::callbackBuyItem);
        // The last card's size stands for all of them, as each is built from the same layout.
        card = item->getItemBgSize();
        m_cards.push_back(item);
    }
    const int cards = static_cast<int>(m_cards.size());
    // Shares the free room among the cards and both edges. In a view 1000 wide, four cards of 200
    // leave 200 for five gaps of 40, with the first centre at 140. Six such cards leave no room,
    // so the gap becomes kMinGap, 12. With no cards the division is skipped.
    const float gap = cards > 0 ? std::max(kMinGap, (view.width - cards * card.width) / (cards + 1)) : 0.0f;
    float x = 0.0f;
    for (PropItemLayer* item : m_cards) {
        // x runs along the edges: it steps to the card's centre for the position, then to its
        // right edge.
        x += gap + card.width / 2.0f;
        item->setPosition(engine::Vec2(x, card.height / 2.0f));
        x += card.width / 2.0f;
        container->addChild(item);
    }
    // The last gap closes the right side. Six cards of 200 give 1272 + 12 = 1284, wider than a
    // view of 1000, so the list scrolls; four cards give exactly 1000.
    const float width = std::max(view.width, x + gap);
    container->setContentSize(engine::Size(width, view.height));
    // Centres the row vertically: cards 300 high in a view of 400 put the container at y = 50.
    container->setPosition(engine::Vec2(0.0f, (view.height - card.height) / 2.0f));
    if (!m_pScrollView) return;
    m_pScrollView->addChild(container);
    m_pScrollView->setInnerContainerSize(engine::Size(width, view.height));
    m_pScrollView->setBounceEnabled(true);
    m_pScrollView->setClippingEnabled(true);
    m_pScrollView->setClippingType(engine::ui::Layout::ClippingType::SCISSOR);
    m_pScrollView->setScrollBarEnabled(false);
    m_pScrollView->setScrollBarAutoHideEnabled(true);
    m_pScrollView->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
}

void PropLayer::callbackBuyItem(PropItemLayer* card) {
    if (!card) return;
    switch (card->getUserData()) {
    case PropItemLayer::COINS_SHORT:
        ScreenHeader::pushCoinShop();
        break;
    case PropItemLayer::AT_LIMIT:
        showTipsLayer(kTipAtLimit, ScreenSupport::toastPosition());
        break;
    case PropItemLayer::BOUGHT:
        GameSoundManager::playEffect(GameSound::BUY_PROP_SUCCESS);
        // The purchase is already stored when the card calls back, so the header can show the new
        // amount at once.
        m_header.refreshCoins();
        showTipsLayer(kTipBought, ScreenSupport::toastPosition());
        break;
    // NOT_STORED ends here: no coins were taken, so there is no tip and no refresh.
    default:
        break;
    }
}

const char* PropLayer::getTipKey(int code) const {
    switch (code) {
    case kTipBought:
        return "STR_BUYPROP_SUCCESS";
    case kTipAtLimit:
        return "STR_BUYPROP_UPPERLIMIT";
    default:
        return nullptr;
    }
}
