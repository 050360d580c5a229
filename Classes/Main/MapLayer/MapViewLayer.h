#pragma once

#include "Data/GameDataInfo.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

#include <array>
#include <functional>
#include <map>

namespace engine {
class Sprite;
}

class MapViewItemLayer;

// One page of the campaign map selection: the picture of one map module (1920 x 720) with fifteen hidden
// position nodes "Tower1" to "Tower15", each the place of one map card, in map id order. A tap on a card is
// reported to the owner with the page, whose getClickMapID() then names the map. A module of more than fifteen
// maps shows the first fifteen (the others are logged and left out).
class MapViewLayer : public engine::Layer {
public:
    static constexpr int kPositions = 15;
    static constexpr float kPageWidth = 1920.0f;
    static constexpr float kPageHeight = 720.0f;

    static MapViewLayer* create(int module);
    using engine::Layer::init;
    virtual bool init(int module);

    // The rows of the page's module, by mapID: a card for each, in ascending id, at positions 0, 1, ...
    void setData(const std::map<int, MapBaseInfo>& rows);
    void addMapViewItemLayer(int position, const MapBaseInfo& row);
    template <class T> void setCallBack(T* target, void (T::*selector)(MapViewLayer*)) {
        engine::WeakRef<T> weak(target);
        m_callback = [weak, selector](MapViewLayer* page) {
            if (T* owner = weak.get()) (owner->*selector)(page);
        };
    }
    void callbackViewItemClicked(MapViewItemLayer* card);

    // The first card (position order) of that map id; null when it is not on this page.
    MapViewItemLayer* getMapViewItemLayer(int mapID) const;
    // Position node i (0 to 14); null outside that range or when the layout lacks it.
    engine::Sprite* getTower(int position) const;
    int getID() const { return m_nID; }
    int getClickMapID() const { return m_nClickMapID; }
    engine::Sprite* getBg() const { return m_pBg; }

    static constexpr const char* kSheet = "MapLayer/maplayer.plist";
    static constexpr const char* kSheetTexture = "MapLayer/maplayer.png";

private:
    bool initLayer();

    int m_nID = 0;
    int m_nClickMapID = 0;
    std::function<void(MapViewLayer*)> m_callback;
    engine::Sprite* m_pBg = nullptr;
    std::array<engine::Sprite*, kPositions> m_pTowers{};
    std::map<int, MapViewItemLayer*> m_cards; // by position
};
