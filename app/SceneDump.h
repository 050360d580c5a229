#pragma once

#include <string>

namespace engine {
class ActionManager;
class Node;
class Scene;
} // namespace engine

namespace app {

// The running scene as a JSON document for the headless script's `dump` (docs/script-dump.md): the scene's tag
// and its node tree, each node with its kind (class name), name, tag, z-order, visibility, position and box in
// world space (design units), and where it has one the text of a text, label or atlas, the percent of a bar and
// the clip its node-tree timeline plays. `battle` and `guide`, when not empty, are JSON objects added as "battle"
// and "guide".
std::string dumpScene(const engine::Scene* scene, const engine::ActionManager& actions, const std::string& battle,
                      const std::string& guide = "");

// A JSON string literal of the text (quotes, backslashes and control characters escaped).
std::string jsonString(const std::string& text);

// The class name of a node without its namespaces ("Sprite", "Button", "MeTower").
std::string kindOf(const engine::Node* node);

} // namespace app
