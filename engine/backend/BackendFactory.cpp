/*
 * Turns a backend name into a new backend by looking it up in a fixed table of names and creation
 * functions.
 */
#include "engine/backend/Backend.h"
#include "engine/backend/NullBackend.h"
#include "engine/backend/OffscreenBackend.h"
#include "engine/backend/WindowBackend.h"

#include <functional>
#include <utility>

namespace engine {
namespace {

using Factory = std::function<std::unique_ptr<Backend>(std::string& error)>;

// One line per backend. The drawing backends add theirs here.
const std::pair<const char*, Factory> kBackends[] = {
    {"null", [](std::string&) -> std::unique_ptr<Backend> { return std::make_unique<NullBackend>(); }},
    {"offscreen",
     [](std::string& error) -> std::unique_ptr<Backend> { return OffscreenBackend::create(Size(1280, 720), error); }},
    {"window",
     [](std::string& error) -> std::unique_ptr<Backend> {
         return WindowBackend::create("Ostrovel", Size(1280, 720), error);
     }},
};

} // namespace

// Names are compared exactly, so case matters. For a known name the factory's result is passed on
// as it is, null included; an unknown name gives null with a message. `error` is not cleared here
// on success.
std::unique_ptr<Backend> createBackend(const std::string& name, std::string& error) {
    for (const auto& [backendName, factory] : kBackends) {
        if (name == backendName) return factory(error);
    }
    error = "no backend named '" + name + "'";
    return nullptr;
}

} // namespace engine
