// Every node-tree file the game ships loads: its types, frames, pictures and fonts all exist.
#include "engine/files/FileSystem.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/studio/NodeTreeLoader.h"
#include "support/EngineTest.h"

#include <filesystem>

using namespace engine;
namespace fs = std::filesystem;

class ResourceTreesTest : public testing_support::EngineTest {
protected:
    engine::EngineServices::Settings services() override { return {OSTROVEL_RESOURCES_DIR, "", {}}; }
};

TEST_F(ResourceTreesTest, EveryShippedNodeTreeLoads) {
    // Trees are only collected during the walk. Directory order is unspecified, so a tree could
    // turn up before the .plist with its frames; building waits until all catalogues are in.
    std::vector<std::string> trees;
    for (const auto& entry : fs::recursive_directory_iterator(OSTROVEL_RESOURCES_DIR)) {
        std::string relative = fs::relative(entry.path(), OSTROVEL_RESOURCES_DIR).string();
        if (entry.path().extension() == ".plist") {
            EXPECT_TRUE(FrameCatalog::getInstance().addSpriteFramesWithFile(relative)) << relative;
        } else if (entry.path().extension() == ".csb") {
            trees.push_back(relative);
        }
    }
    for (const std::string& tree : trees) {
        // A non-fatal check, so one broken tree does not hide the ones after it, and the loader's
        // last error is read before another load can replace it.
        EXPECT_NE(studio::NodeTreeLoader::createNode(tree), nullptr) << studio::NodeTreeLoader::getLastError();
        EXPECT_NE(studio::NodeTreeLoader::createTimeline(tree), nullptr) << tree;
    }
}
