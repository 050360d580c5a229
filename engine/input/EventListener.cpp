/*
 * Creates touch and key listeners through createObject, not yet attached to a node.
 */
#include "EventListener.h"

namespace engine {

TouchListener* TouchListener::create() { return createObject<TouchListener>(); }

KeyListener* KeyListener::create() { return createObject<KeyListener>(); }

} // namespace engine
