/*
 * Shows four prop cards as a ring laid out on a line and lets the player turn it by a drag or a
 * tap. The touch handlers move the cards and note a direction for each; update() then wraps cards
 * that ran off an end and works out scale, z-order, button state and the current prop from where
 * the cards stand. In the methods s0 to s3 are the x of the four slots, with s1 the centre, and s0
 * - w is a fifth place that means the same back position as s3. Cards and directions share an
 * index, while the slot positions stay fixed once built.
 */
#include "Main/PropShopLayer/PropShopViewLayer.h"

#include "BaseLayer.h"
#include "Data/GameDataBaseManager.h"
#include "Main/PropShopLayer/PropShopItemLayer.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/ui/Layout.h"

#include <cmath>

namespace {

// The result is stored and compared as a DIRECTION_ value, so these numbers must match those
// constants: 1 is left, 2 is right, and 0 is a move with no sideways part.
int directionOf(float dx) {
    if (dx < 0.0f) return 1;
    if (dx > 0.0f) return 2;
    return 0;
}

// Scale and z-order are interpolated in double and then rounded a hair, so that a card standing exactly on a
// place gets that place's values (1.0 in the centre, not 0.99999994).
float lookScale(double value) { return static_cast<float>(std::round(value * 1e5) / 1e5); }
// Rounding comes before the cut, so 9.9999999 gives 10 while 9.5 gives 9: a card gets the higher
// order only once it has reached that place.
int lookOrder(double value) { return static_cast<int>(std::trunc(std::round(value * 1e5) / 1e5)); }

} // namespace

PropShopViewLayer* PropShopViewLayer::create() { return engine::createObject<PropShopViewLayer>(); }

// Runs after onExit() has already removed the listener, so the removal must bear being called
// twice.
PropShopViewLayer::~PropShopViewLayer() { removeTouchEventListener(); }

bool PropShopViewLayer::init() {
    if (!engine::Layer::init()) return false;
    // Starts the touch interval, so a touch that comes too soon after creation is refused like one
    // that follows another too closely.
    m_nCurrMilliSecond = GameUtils::getCurrMillisecond();
    // The shop fades in as a whole.
    setCascadeOpacityEnabled(true);
    return initLayer();
}

bool PropShopViewLayer::initLayer() {
    engine::Node* layout = engine::studio::NodeTreeLoader::createNode(kLayoutFile);
    if (!layout) {
        engine::logWarning("PropShopViewLayer: %s", engine::studio::NodeTreeLoader::getLastError().c_str());
        return false;
    }
    addChild(layout);
    // A node of that name but of another type also ends as null here and fails the build.
    m_pLayout = dynamic_cast<engine::ui::Layout*>(seekNodeByName(layout, "pLayout"));
    if (!m_pLayout) {
        engine::logWarning("PropShopViewLayer: %s has no layout \"pLayout\"", kLayoutFile);
        return false;
    }
    m_pLayout->setVisible(true);
    return true;
}

void PropShopViewLayer::onEnter() {
    engine::Layer::onEnter();
    addTouchEventListener();
    // Cards from an earlier entry are kept, with their places. If the last build failed the deque
    // is still empty, and the build is tried again.
    if (m_deqPropItem.empty()) buildItems();
}

void PropShopViewLayer::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // Looks and wrapping are worked out from here on; until then the cards keep what buildItems()
    // gave them.
    scheduleUpdate();
}

void PropShopViewLayer::onExit() {
    engine::Layer::onExit();
    removeTouchEventListener();
    unscheduleUpdate();
}

// Fills the slots from left to right and gives each card its starting look. The order relies on
// prop IDs 0 to 3 in ascending rows: for prop 2 the start is 1 and the cards run 1, 2, 3, 0; for
// prop 0 the start wraps to 3 and they run 3, 0, 1, 2.
void PropShopViewLayer::buildItems() {
    PropInfo props = GameDataBaseManager::getInstance()->getPropInfo();
    if (props.count != kRingSize) {
        engine::logWarning(
            "PropShopViewLayer: the prop table has %d rows; the ring is built for exactly %d, so no card is "
            "shown",
            props.count, kRingSize);
        return;
    }
    // The prop before the chosen one comes first, so the chosen one lands in the second slot, the centre.
    int start = m_nCurrPropID - 1;
    if (start < 0) start = props.count - 1;
    std::vector<PropBaseInfo> order;
    for (int i = 0; i < props.count; ++i)
        if (props.items[i].propID >= start) order.push_back(props.items[i]);
    for (int i = 0; i < props.count; ++i)
        if (props.items[i].propID < start) order.push_back(props.items[i]);

    // All cards are created before the first is added, so a failure leaves no half-built ring
    // behind and the deque stays empty.
    std::vector<PropShopItemLayer*> cards;
    for (size_t i = 0; i < order.size(); ++i) {
        PropShopItemLayer* card = PropShopItemLayer::create();
        if (!card) {
            engine::logWarning("PropShopViewLayer: a card cannot be built, so no card is shown");
            return;
        }
        cards.push_back(card);
    }
    float x = 0.0f;
    for (size_t i = 0; i < cards.size(); ++i) {
        PropShopItemLayer* card = cards[i];
        const PropBaseInfo& record = order[i];
        card->setIgnoreAnchorPointForPosition(false);
        card->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        card->setCascadeOpacityEnabled(true);
        if (record.propID == m_nCurrPropID) {
            card->setCurrScale(1.0f);
            card->setCurrOrder(10);
            card->setButtonEnabled(true);
            card->setButtonTouchEnabled(true);
        } else {
            // The last slot is the back of the ring. From left to right the scales are 0.8, 1.0,
            // 0.8 and 0.6, the same values updateLook() gives for these places.
            bool back = i + 1 == cards.size();
            card->setCurrScale(back ? 0.6f : 0.8f);
            card->setCurrOrder(back ? 8 : 9);
            card->setButtonEnabled(false);
            card->setButtonTouchEnabled(false);
        }
        card->setCallBack(this, &PropShopViewLayer::callbackBuyItem);
        card->setPropBaseInfo(record);
        // Passing the order the card already has keeps addChild() from replacing it.
        m_pLayout->addChild(card, card->getLocalZOrder());
        engine::Size size = card->getItemBgSize();
        // Half a width before and half after puts the centres one card width apart: cards 200 wide
        // stand at 100, 300, 500 and 700.
        x += size.width / 2.0f;
        card->setPosition(engine::Vec2(x, size.height / 2.0f));
        m_vecPosition.push_back(engine::Vec2(x, size.height / 2.0f));
        x += size.width / 2.0f;
        m_vecDirection.push_back(DIRECTION_NONE);
        m_deqPropItem.push_back(card);
    }
}

// Wraps first and sets the looks in a second pass, so the looks are taken from the wrapped
// positions. Without a built ring there are no slots to index.
void PropShopViewLayer::update(float) {
    if (!isRingBuilt()) return;
    const float s0 = m_vecPosition[0].x, s3 = m_vecPosition[3].x;
    for (PropShopItemLayer* card : m_deqPropItem) {
        const float w = card->getContentSize().width;
        const float x = card->getPositionX();
        if (x > s3) {
            // The overshoot is carried to the other end, so spacing survives the wrap. With slots
            // at 100 to 700 and a width of 200, a card at 710 goes to -90, and one at -110 goes to
            // 690.
            card->setPositionX((s0 - w) + (x - s3));
        } else if (x < s0 - w) {
            card->setPositionX(s3 - ((s0 - w) - x));
        }
    }
    for (size_t i = 0; i < m_deqPropItem.size(); ++i)
        updateLook(i);
}

// Interpolates between the two places a card stands between. The right and left formulas give the
// same value, one measured from each end: 100 past s2 with a width of 200 gives scale 0.7 and
// order 8 either way. With no direction the look is left as it was, unless the card is at the
// back. The sums take the content width as the slot spacing, so it must equal the ItemBg width
// used in buildItems().
void PropShopViewLayer::updateLook(size_t index) {
    PropShopItemLayer* card = m_deqPropItem[index];
    const int direction = m_vecDirection[index];
    const double s0 = m_vecPosition[0].x, s1 = m_vecPosition[1].x, s2 = m_vecPosition[2].x, s3 = m_vecPosition[3].x;
    const double w = card->getContentSize().width;
    const double x = card->getPositionX();
    // Over one slot width the scale changes by 0.2 and the z-order by 1.
    auto set = [card](double scale, double order) {
        card->setCurrScale(lookScale(scale));
        card->setCurrOrder(lookOrder(order));
    };
    auto scaleBy = [w](double d) { return 0.2 * d / w; };
    auto orderBy = [w](double d) { return d / w; };
    const bool right = direction == DIRECTION_RIGHT, left = direction == DIRECTION_LEFT;
    if (x >= s3 || x < s0 - w) {
        set(0.6, 8);
    } else if (x >= s2) {
        if (right) set(0.8 - scaleBy(x - s2), 9 - orderBy(x - s2));
        if (left) set(0.6 + scaleBy(s3 - x), 8 + orderBy(s3 - x));
    } else if (x >= s1) {
        if (right) set(1.0 - scaleBy(x - s1), 10 - orderBy(x - s1));
        if (left) set(0.8 + scaleBy(s2 - x), 9 + orderBy(s2 - x));
    } else if (x >= s0) {
        if (right) set(0.8 + scaleBy(x - s0), 9 + orderBy(x - s0));
        if (left) set(1.0 - scaleBy(s1 - x), 10 - orderBy(s1 - x));
    } else {
        if (right) set(0.6 + scaleBy(x - (s0 - w)), 8 + orderBy(x - (s0 - w)));
        if (left) set(0.8 - scaleBy(s0 - x), 9 - orderBy(s0 - x));
    }

    const int propID = card->getPropBaseInfo().propID;
    // Taken before the current prop changes below, so a card that has just reached the centre gets
    // its button at the next update.
    const bool centred = propID == m_nCurrPropID;
    card->setButtonEnabled(centred);
    card->setButtonTouchEnabled(centred);
    // Scale 1 is reached only at s1, within the rounding, so a card merely passing near the centre
    // does not become current. The sound plays once per change, since afterwards the card is the
    // current one.
    if (card->getCurrScale() >= 1.0f) {
        if (!centred) {
            GameSoundManager::playEffect(GameSound::PROP_ROLL);
        }
        m_nCurrPropID = propID;
    }
}

bool PropShopViewLayer::isInsidePanel(engine::Touch* touch) const {
    if (!m_pLayout || !touch) return false;
    engine::Node* parent = m_pLayout->getParent();
    // The bounding box is in the parent's space, so the touch is converted to that space and not
    // to the panel's own.
    engine::Vec2 at = parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    return m_pLayout->getBoundingBox().containsPoint(at);
}

bool PropShopViewLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!isInsidePanel(touch)) return false;
    const int64_t nCurrMilliSecond = GameUtils::getCurrMillisecond();
    // In whole milliseconds this means at least kTouchInterval since the last accepted touch. A
    // refused touch does not restart the interval.
    if (nCurrMilliSecond - m_nCurrMilliSecond > kTouchInterval - 1) {
        m_nCurrMilliSecond = nCurrMilliSecond;
        return true;
    }
    engine::logDebug("nCurrMilliSecond = %lld, m_nCurrMilliSecond = %lld, nCurrMilliSecond - m_nCurrMilliSecond = %lld",
                     static_cast<long long>(nCurrMilliSecond), static_cast<long long>(m_nCurrMilliSecond),
                     static_cast<long long>(nCurrMilliSecond - m_nCurrMilliSecond));
    return false;
}

void PropShopViewLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (!isInsidePanel(touch)) return;
    const float dx = touch->getDelta().x;
    // A single jump this large is dropped whole: the cards neither move nor change direction.
    if (std::abs(dx) >= kMoveLimit) return;
    if (!m_isDragging) {
        // The threshold is held against one move's delta, not the travel so far. Once the drag has
        // begun, smaller moves count too.
        if (std::abs(dx) <= kDragStart) return;
        m_isDragging = true;
        m_nDragDirection = DIRECTION_NONE;
        // The finger takes the cards over from a settle or turn still under way.
        stopMoves();
    }
    const int direction = directionOf(dx);
    for (size_t i = 0; i < m_deqPropItem.size(); ++i) {
        PropShopItemLayer* card = m_deqPropItem[i];
        // A card may be pushed past either end here; update() wraps it.
        card->setPositionX(card->getPositionX() + dx);
        m_vecDirection[i] = direction;
    }
    m_nDirection = direction;
    if (direction != DIRECTION_NONE) m_nDragDirection = direction;
}

// A drag settles the cards on the nearest slots, while a tap beside the centre turns the ring by
// one slot. The tap test sets m_nDirection itself, so it must run before the direction is read.
void PropShopViewLayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (m_isDragging) {
        m_isDragging = false;
        // A drag whose last move had no sideways part still settles, the way it last went.
        const int direction = m_nDirection != DIRECTION_NONE ? m_nDirection : m_nDragDirection;
        if (direction == DIRECTION_LEFT) moveLeft();
        if (direction == DIRECTION_RIGHT) moveRight();
        return;
    }
    if (isTouchPropShopItem(touch)) {
        if (m_nDirection == DIRECTION_LEFT) jumpLeft();
        if (m_nDirection == DIRECTION_RIGHT) jumpRight();
    }
}

void PropShopViewLayer::onTouchCancelled(engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); }

// Decides by the touch's x and not by which card was hit, so overlapping cards do not matter. With
// s1 at 300 and a width of 200, a hit at 420 turns the ring left and one at 180 turns it right;
// from 200 to 400 is the centre, which turns nothing.
bool PropShopViewLayer::isTouchPropShopItem(engine::Touch* touch) {
    if (!isRingBuilt() || !touch) return false;
    const engine::Vec2 at = m_pLayout->convertToNodeSpace(touch->getLocation());
    const float s1 = m_vecPosition[1].x;
    for (PropShopItemLayer* card : m_deqPropItem) {
        if (!card->getBoundingBox().containsPoint(at)) continue;
        const float w = card->getContentSize().width;
        if (at.x > s1 + w / 2.0f) {
            m_nDirection = DIRECTION_LEFT;
            return true;
        }
        if (at.x < s1 - w / 2.0f) {
            m_nDirection = DIRECTION_RIGHT;
            return true;
        }
        m_nDirection = DIRECTION_NONE;
        return false;
    }
    return false;
}

// Stops by tag, so other actions running on a card go on.
void PropShopViewLayer::stopMoves() {
    for (PropShopItemLayer* card : m_deqPropItem)
        card->stopActionByTag(kMoveActionTag);
}

// The old move is stopped first, or two moves would pull the card to different places. The move
// ends on the slot's own x, which is what lets updateLook() reach scale 1 at the centre. The
// direction must not be NONE for a moving card, or its look would not follow.
void PropShopViewLayer::moveCardTo(size_t index, float x, int direction) {
    PropShopItemLayer* card = m_deqPropItem[index];
    card->stopActionByTag(kMoveActionTag);
    engine::Action* move = engine::MoveTo::create(kTurnTime, engine::Vec2(x, m_vecPosition[0].y));
    move->setTag(kMoveActionTag);
    card->runAction(move);
    m_vecDirection[index] = direction;
}

// Moves the card at once, for the switch between s3 and s0 - w, where the look is the same on both
// sides.
void PropShopViewLayer::placeCardAt(size_t index, float x, int direction) {
    PropShopItemLayer* card = m_deqPropItem[index];
    card->stopActionByTag(kMoveActionTag);
    card->setPosition(engine::Vec2(x, m_vecPosition[0].y));
    m_vecDirection[index] = direction;
}

// Sends each card to the next slot on its right, even from between two slots. At rest the back
// card stands at s3, or at s0 - w after a left turn; the first and last branches bring either to
// s0.
void PropShopViewLayer::jumpRight() {
    if (!isRingBuilt()) return;
    const float s0 = m_vecPosition[0].x, s1 = m_vecPosition[1].x, s2 = m_vecPosition[2].x, s3 = m_vecPosition[3].x;
    for (size_t i = 0; i < m_deqPropItem.size(); ++i) {
        const float x = m_deqPropItem[i]->getPositionX(), w = m_deqPropItem[i]->getContentSize().width;
        if (x >= s3) {
            // The card must be put at the left end before the move starts, or it would slide back
            // across the whole row.
            placeCardAt(i, s0 - w, DIRECTION_RIGHT);
            moveCardTo(i, s0, DIRECTION_RIGHT);
        } else if (x >= s2) {
            moveCardTo(i, s3, DIRECTION_RIGHT);
        } else if (x >= s1) {
            moveCardTo(i, s2, DIRECTION_RIGHT);
        } else if (x >= s0) {
            moveCardTo(i, s1, DIRECTION_RIGHT);
        } else {
            moveCardTo(i, s0, DIRECTION_RIGHT);
        }
    }
}

// Mirror of jumpRight(), with the bounds closed on the other side so that a card exactly on a slot
// leaves it. From rest at 100, 300, 500 and 700 the cards go to -100, 100, 300 and 500.
void PropShopViewLayer::jumpLeft() {
    if (!isRingBuilt()) return;
    const float s0 = m_vecPosition[0].x, s1 = m_vecPosition[1].x, s2 = m_vecPosition[2].x, s3 = m_vecPosition[3].x;
    for (size_t i = 0; i < m_deqPropItem.size(); ++i) {
        const float x = m_deqPropItem[i]->getPositionX(), w = m_deqPropItem[i]->getContentSize().width;
        if (x <= s0 - w) {
            placeCardAt(i, s3, DIRECTION_LEFT);
            moveCardTo(i, s2, DIRECTION_LEFT);
        } else if (x <= s0) {
            moveCardTo(i, s0 - w, DIRECTION_LEFT);
        } else if (x <= s1) {
            moveCardTo(i, s0, DIRECTION_LEFT);
        } else if (x <= s2) {
            moveCardTo(i, s1, DIRECTION_LEFT);
        } else {
            moveCardTo(i, s2, DIRECTION_LEFT);
        }
    }
}

// Settles a left drag on the nearest slots, so a drag under half a slot springs back. With slots
// at 100 and 300, a card at 190 goes to 100 and one at 210 to 300; exactly halfway, at 200, it
// goes right. The direction passed is the way the card will travel, not the way of the drag.
void PropShopViewLayer::moveLeft() {
    if (!isRingBuilt()) return;
    const float s0 = m_vecPosition[0].x, s1 = m_vecPosition[1].x, s2 = m_vecPosition[2].x, s3 = m_vecPosition[3].x;
    for (size_t i = 0; i < m_deqPropItem.size(); ++i) {
        const float x = m_deqPropItem[i]->getPositionX(), w = m_deqPropItem[i]->getContentSize().width;
        const float half = w / 2.0f;
        if (x < s0 - w) {
            // Needed when the drag ends before update() has wrapped the card. No direction is
            // required, as s3 gets the back look without one.
            placeCardAt(i, s3, DIRECTION_NONE);
        } else if (x < s0 - half) {
            moveCardTo(i, s0 - w, DIRECTION_LEFT);
        } else if (x < s0) {
            moveCardTo(i, s0, DIRECTION_RIGHT);
        } else if (x < s0 + half) {
            moveCardTo(i, s0, DIRECTION_LEFT);
        } else if (x < s1) {
            moveCardTo(i, s1, DIRECTION_RIGHT);
        } else if (x < s1 + half) {
            moveCardTo(i, s1, DIRECTION_LEFT);
        } else if (x < s2) {
            moveCardTo(i, s2, DIRECTION_RIGHT);
        } else if (x < s2 + half) {
            moveCardTo(i, s2, DIRECTION_LEFT);
        } else {
            moveCardTo(i, s3, DIRECTION_RIGHT);
        }
    }
}

// Settles a right drag in the same way, testing from the right end. A card exactly halfway goes to
// the slot on its left here, and the one to be wrapped is the card beyond s3.
void PropShopViewLayer::moveRight() {
    if (!isRingBuilt()) return;
    const float s0 = m_vecPosition[0].x, s1 = m_vecPosition[1].x, s2 = m_vecPosition[2].x, s3 = m_vecPosition[3].x;
    for (size_t i = 0; i < m_deqPropItem.size(); ++i) {
        const float x = m_deqPropItem[i]->getPositionX(), w = m_deqPropItem[i]->getContentSize().width;
        const float half = w / 2.0f;
        if (x > s3) {
            placeCardAt(i, s0 - w, DIRECTION_NONE);
        } else if (x > s2 + half) {
            moveCardTo(i, s3, DIRECTION_RIGHT);
        } else if (x > s2) {
            moveCardTo(i, s2, DIRECTION_LEFT);
        } else if (x > s1 + half) {
            moveCardTo(i, s2, DIRECTION_RIGHT);
        } else if (x > s1) {
            moveCardTo(i, s1, DIRECTION_LEFT);
        } else if (x > s0 + half) {
            moveCardTo(i, s1, DIRECTION_RIGHT);
        } else if (x > s0) {
            moveCardTo(i, s0, DIRECTION_LEFT);
        } else if (x > s0 - half) {
            moveCardTo(i, s0, DIRECTION_RIGHT);
        } else {
            moveCardTo(i, s0 - w, DIRECTION_LEFT);
        }
    }
}

void PropShopViewLayer::callbackBuyItem(PropShopItemLayer* sender) {
    if (!sender) return;
    // The record and the result are copied before the callback, because the shop reads both from
    // this layer and does not see the card.
    m_propBaseInfo = sender->getPropBaseInfo();
    setUserData(sender->getUserData());
    if (m_callback) m_callback(this);
}

void PropShopViewLayer::addTouchEventListener() { addSwallowingTouchListener(this, m_pTouchListener); }

void PropShopViewLayer::removeTouchEventListener() { removeRegisteredListener(m_pTouchListener); }
