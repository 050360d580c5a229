#pragma once

#include "Battle/NodeConfigInfo.h"
#include "Battle/TowerConfigInfo.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/tiled/TiledMap.h"

#include <string>
#include <vector>

// The battle layer. For now it holds the map node with the loaded map file and what the battle reads from that
// file: the road nodes, the towers with their hit boxes, the sides present and the player's starting tower count.
class GameLayer {
public:
    GameLayer();

    // The height of the visible window in design units; a tower's hit box is placed relative to it.
    static constexpr float WINDOW_HEIGHT = 720.0f;

    // "GameLayer/tiledmaps/tiledmap_%03d.tmx" for map ids 0..44.
    static std::string getTiledMapFileName(int nMapID);

    // Loads the map file into m_pTiledMap and adds it to the map node at z-order 0; a file that does not load
    // leaves it null (the reader logs why) and the map node empty.
    void loadTiledMap(const std::string& strFileName);

    // Sizes the map node from the map, reads the road nodes and then the towers, counts the player's towers
    // and lists the sides present. With no map loaded it leaves everything as it was.
    void initTiledMap();
    // Appends one record per named object of "nodeLayer", in file order.
    void readNodeConfigInfo();
    // Appends one record per named object of "towerLayer", in file order, each with the links and position of
    // the first road node of the same id and the hit box of its side.
    void readTowerConfigInfo();
    // Fills `info.sideRect` from the box group of `info.userId` ("me_tower", "ai_tower", "third_tower",
    // "fourth_tower"); left empty for another side or an absent group.
    void readTowerConfigInfo(TowerConfigInfo& info);
    // A copy of the first tower record of that side, in file order; a default record when there is none.
    TowerConfigInfo getTowerConfigInfo(int userId) const;

    const engine::TiledMap* getTiledMap() const { return m_pTiledMap.get(); }
    // The map node: parent of the tiled map (and later of every battlefield object). Its content size is the
    // map's in design units (map width x tile width, map height x tile height) once initTiledMap() has run.
    engine::Node* getMapLayer() const { return m_pMapLayer.get(); }
    engine::Size getMapLayerSize() const { return m_pMapLayer->getContentSize(); }
    const std::vector<NodeConfigInfo>& getNodeConfigInfos() const { return m_vecNodeConfigInfo; }
    const std::vector<TowerConfigInfo>& getTowerConfigInfos() const { return m_vecTowerConfigInfo; }
    const std::vector<int>& getUserIDs() const { return m_vecUserID; }
    int getInitTowerCount() const { return m_nInitTowerCount; }

private:
    engine::RefPtr<engine::Node> m_pMapLayer;
    engine::RefPtr<engine::TiledMap> m_pTiledMap;
    int m_nInitTowerCount = 0;    // the player's towers in the map file
    std::vector<int> m_vecUserID; // starting sides present, in the order of each side's first tower
    std::vector<NodeConfigInfo> m_vecNodeConfigInfo;
    std::vector<TowerConfigInfo> m_vecTowerConfigInfo;
};
