/*
 * Clips a subtree by drawing another node into the stencil first. The stencil is held by reference
 * but is not a child, so the usual child walk never reaches it and this class forwards the life
 * cycle callbacks and the drawing to it by hand.
 */
#include "MaskNode.h"

#include "engine/render/Renderer.h"

namespace engine {

MaskNode* MaskNode::create(Node* stencil) { return createObject<MaskNode>(stencil); }

bool MaskNode::init(Node* stencil) {
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

void MaskNode::setStencil(Node* stencil) {
    if (m_stencil.get() == stencil) return;
    // The old stencil exits before the assignment below, which may drop the last reference to it.
    if (m_stencil && isRunning()) {
        m_stencil->onExitTransitionDidStart();
        m_stencil->onExit();
    }
    m_stencil = stencil;
    if (m_stencil && isRunning()) {
        m_stencil->onEnter();
        m_stencil->onEnterTransitionDidFinish();
    }
}

void MaskNode::onEnter() {
    Node::onEnter();
    if (m_stencil) {
        m_stencil->onEnter();
        m_stencil->onEnterTransitionDidFinish();
    }
}

void MaskNode::onExit() {
    // Mirrors onEnter(): the stencil leaves before the node itself does.
    if (m_stencil) {
        m_stencil->onExitTransitionDidStart();
        m_stencil->onExit();
    }
    Node::onExit();
}

void MaskNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!m_stencil) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    AffineTransform nodeToWorld = parentToWorld * getNodeToParentTransform();
    renderer.beginStencil(m_alphaThreshold, m_inverted);
    m_stencil->visit(renderer, nodeToWorld);
    renderer.beginStencilContent();
    // Takes the parent's transform, because Node::visit() applies this node's own; passing
    // nodeToWorld would apply it twice.
    Node::visit(renderer, parentToWorld);
    renderer.endStencil();
}

} // namespace engine
