/*
 * Builds one page from its module's layout and puts a map card at each position node that has a
 * row. The cards are children of the page picture, so they move with it. A tapped card leaves its
 * id in m_nClickMapID before the page calls its owner, which reads the id back from the page.
 * setData adds cards without removing earlier ones, so a page is given its rows once.
 */
#include "Main/MapLayer/MapViewLayer.h"

#include "BaseLayer.h"
#include "Main/MapLayer/MapViewItemLayer.h"
#include "SDK/Common/GameUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"

MapViewLayer* MapViewLayer::create(int module) { return engine::createObject<MapViewLayer>(module); }

bool MapViewLayer::init(int module) {
    if (!engine::Layer::init()) return false;
    m_nID = module;
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(kSheet, kSheetTexture);
    return initLayer();
}

bool MapViewLayer::initLayer() {
    // Module 2 loads "MapViewLayer2.csb", so each module in the data needs a layout of its own
    // number.
    const std::string file = "MapViewLayer" + GameUtils::int2string(m_nID) + ".csb";
    engine::Node* root = engine::studio::NodeTreeLoader::createNode(file);
    if (!root) return false; // the loader has logged the file and node at fault
    addChild(root);
    m_pBg = dynamic_cast<engine::Sprite*>(seekNodeByName(root, "Bg"));
    if (!m_pBg) {
        engine::logDebug("%s: no sprite Bg", file.c_str());
        return false;
    }
    m_pBg->setVisible(true);
    // Node names count from 1 and positions from 0: "Tower1" is position 0. The nodes only mark
    // places and are hidden; a missing one leaves null.
    for (int i = 0; i < kPositions; ++i) {
        m_pTowers[i] = dynamic_cast<engine::Sprite*>(seekNodeByName(root, "Tower" + GameUtils::int2string(i + 1)));
        if (m_pTowers[i]) m_pTowers[i]->setVisible(false);
    }
    setContentSize(m_pBg->getContentSize());
    return true;
}

void MapViewLayer::setData(const std::map<int, MapBaseInfo>& rows) {
    int position = 0;
    for (const auto& [mapID, row] : rows) {
        if (position >= kPositions) {
            engine::logDebug("MapViewLayer%d: map %d has no place on the page", m_nID, mapID);
            continue;
        }
        // Places go by order, not by id: maps 15 and 16 take positions 0 and 1. The position
        // advances even when no card can be made, so later maps keep their places.
        addMapViewItemLayer(position++, row);
    }
}

void MapViewLayer::addMapViewItemLayer(int position, const MapBaseInfo& row) {
    engine::Sprite* tower = getTower(position);
    if (!tower || !m_pBg) return;
    MapViewItemLayer* card = MapViewItemLayer::create();
    if (!card) return;
    card->setAnchorPoint(tower->getAnchorPoint());
    // The position node's place in the page picture's space.
    engine::Node* parent = tower->getParent();
    // Goes through world space because the card hangs on the picture while the node may have
    // another parent.
    engine::Vec2 at =
        parent ? m_pBg->convertToNodeSpace(parent->convertToWorldSpace(tower->getPosition())) : tower->getPosition();
    card->setPosition(at);
    card->setCallBack(this, &MapViewLayer::callbackViewItemClicked);
    card->setID(row.mapID);
    m_pBg->addChild(card);
    m_cards[position] = card;
}

void MapViewLayer::callbackViewItemClicked(MapViewItemLayer* card) {
    if (card) m_nClickMapID = card->getID();
    // Holds the page while the owner's callback runs, since that may replace the scene.
    engine::RefPtr<MapViewLayer> keep(this);
    if (m_callback) m_callback(this);
}

// Null when no card on this page has the id.
MapViewItemLayer* MapViewLayer::getMapViewItemLayer(int mapID) const {
    for (const auto& [position, card] : m_cards) {
        if (card->getID() == mapID) return card;
    }
    return nullptr;
}

engine::Sprite* MapViewLayer::getTower(int position) const {
    return position >= 0 && position < kPositions ? m_pTowers[position] : nullptr;
}
