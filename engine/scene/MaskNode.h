#pragma once

#include "engine/scene/Node.h"

namespace engine {

// Shows its children only where its stencil covers (or, inverted, only where it does not: the tutorial cuts
// highlight holes this way). The stencil is a node tree (usually sprites) drawn in this node's space but never
// shown. With an alpha threshold of 1 (the default) each stencil picture counts as its whole rectangle; below 1
// only stencil pixels with more alpha than the threshold count. Without a stencil the children show as usual.
class MaskNode : public Node {
public:
    static MaskNode* create(Node* stencil);
    bool init(Node* stencil);
    bool init() override { return init(nullptr); }

    void setStencil(Node* stencil);
    Node* getStencil() const { return m_stencil.get(); }
    void setInverted(bool inverted) { m_inverted = inverted; }
    bool isInverted() const { return m_inverted; }
    void setAlphaThreshold(float threshold) { m_alphaThreshold = threshold; }
    float getAlphaThreshold() const { return m_alphaThreshold; }

    // The stencil enters and exits with this node, so its actions run too.
    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

    // Public for createObject(); made with create().
    MaskNode() = default;

private:
    RefPtr<Node> m_stencil;
    bool m_inverted = false;
    float m_alphaThreshold = 1.0f;
};

} // namespace engine
