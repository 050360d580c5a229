// Node-tree files (".csb", JSON) with their timelines; a damaged one must only fail, with a message. A file that
// reads well is also turned into nodes and its timeline played, so odd but valid values are exercised too.
#include "engine/base/Ref.h"
#include "engine/files/FileSystem.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/studio/NodeTreeReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unistd.h>

namespace {

void build(const std::string& text) {
    static const std::string file = "/tmp/ostrovel-fuzz-node-tree-" + std::to_string(::getpid()) + ".csb";
    if (!engine::FileSystem::getInstance().writeStringAtomic(file, text)) return;
    engine::Node* node = engine::studio::NodeTreeLoader::createNode(file);
    engine::studio::Timeline* timeline = engine::studio::NodeTreeLoader::createTimeline(file);
    if (node && timeline) {
        timeline->startWithTarget(node);
        timeline->setFrameEventCallback([](const engine::studio::Timeline::FrameEvent&) {});
        timeline->gotoFrameAndPlay(0, true);
        for (int i = 0; i < 4; ++i)
            timeline->step(1.0f / 60.0f);
        // The last frame posed on its own, as a clip that ends there does.
        timeline->gotoFrameAndPlay(timeline->getLastFrame(), false);
        timeline->step(1.0f / 60.0f);
    }
    engine::ReleasePool::instance().drain();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::studio::NodeTreeDocument document;
    std::string error;
    bool ok = engine::studio::NodeTreeReader::parse(text, "fuzz.csb", document, &error);
    if (!ok && error.empty()) __builtin_trap(); // every failure explains itself
    if (ok) build(text);
    return 0;
}
