// The layout check itself, on small scenes that hold one fault each (or none): it must name the fault it is
// shown and stay quiet about a text that fits.
#include "layout/LayoutCheck.h"

#include "support/EngineTest.h"

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using engine::Color4B;
using engine::Vec2;

class LayoutCheckTest : public testing_support::EngineTest {};

// A plain picture: a filled rectangle with its lower-left corner at (x, y).
engine::ColorLayer* pill(engine::Node* parent, float x, float y, float w, float h, const std::string& name) {
    // The alpha of 255 lies above each of the check's thresholds, so a pill can serve as a
    // background and as a cover.
    engine::ColorLayer* layer = engine::ColorLayer::create(Color4B(40, 60, 90, 255), w, h);
    layer->setPosition(Vec2(x, y));
    layer->setName(name);
    parent->addChild(layer);
    return layer;
}

engine::Label* text(engine::Node* parent, const std::string& s, Vec2 at, const std::string& name,
                    engine::Size box = engine::Size::ZERO) {
    // The default box of zero leaves the label without a width to wrap at, so the check of the
    // label's own box applies only to the case that passes one.
    engine::Label* label = engine::Label::createWithSystemFont(s, "", 24, box);
    label->setPosition(at);
    label->setName(name);
    parent->addChild(label);
    return label;
}

// A case expects either no fault at all or exactly one, so its scene must avoid tripping a second
// rule.
struct Case {
    const char* what;
    std::function<void(engine::Node&)> build;
    const char* fault;         // a part of the one line expected; "" for none
    bool toastOverlay = false; // the node "Toast" passes over the screen for a moment
};

// A toast over the middle of a panel's line: its own pill and text, drawn last.
void panelUnderToast(engine::Node& s) {
    // The title is placed at (600, 350) in the world and the toast spans x 650 to 870, so it hides
    // only the title's end; hiding half or more would leave the title out. The message sits at x =
    // 800, away from the title, so that the two texts do not overlap.
    engine::Node* panel = pill(&s, 300, 200, 600, 300, "Panel");
    text(panel, "Attributes of the tower", Vec2(300, 150), "Title");
    text(pill(&s, 650, 330, 220, 60, "Toast"), "Upgraded!", Vec2(150, 30), "Message");
}

TEST_F(LayoutCheckTest, NamesEachFaultAndPassesWhatFits) {
    const Case cases[] = {
        {"a word inside its pill",
         [](engine::Node& s) { text(pill(&s, 500, 300, 220, 50, "Pill"), "Fits well", Vec2(110, 25), "Word"); }, ""},
        {"a sentence wider than its pill",
         [](engine::Node& s) {
             // The pill spans x 560 to 720, far from the screen's edges, so the long text leaves
             // its background but not the screen.
             text(pill(&s, 560, 300, 160, 50, "Pill"), "Much too long for this pill", Vec2(80, 25), "Toast");
         },
         "Pill/Toast \"Much too long for this pill\": "},
        {"a pill whose text sits on a sibling picture",
         [](engine::Node& s) {
             // Same places as in the case before, but the text is the pill's sibling, so the
             // background is found one level up, in the scene's subtree.
             pill(&s, 560, 300, 160, 50, "Pill");
             text(&s, "Much too long for this pill", Vec2(640, 325), "Toast");
         },
         "leave its background Pill"},
        {"a wrapped text taller than its box",
         [](engine::Node& s) {
             // The panel is much larger than the box of 160 by 60, so the wrapped lines outgrow
             // the box and still have the panel behind them.
             engine::Node* panel = pill(&s, 400, 200, 400, 300, "Panel");
             text(panel, "one two three four five six seven eight nine ten eleven twelve", Vec2(200, 150), "Desc",
                  engine::Size(160, 60));
         },
         "leave its box"},
        {"two texts on one spot",
         [](engine::Node& s) {
             engine::Node* panel = pill(&s, 300, 200, 600, 300, "Panel");
             text(panel, "Sir Aldric", Vec2(300, 150), "Name");
             // Drawn second, so the fault names this text first and "Name" as the one it overlaps.
             text(panel, "Coming soon", Vec2(320, 160), "Soon");
         },
         "overlaps Panel/Name \"Sir Aldric\""},
        {"a text beyond the left edge",
         [](engine::Node& s) { text(&s, "Your towers grow stronger!", Vec2(40, 360), "Toast"); }, "leave the screen"},
        {"a pill that touches the screen's edge",
         [](engine::Node& s) { text(pill(&s, -10, 300, 300, 50, "Pill"), "Upgraded", Vec2(150, 25), "Toast"); },
         "its background Pill"},
        {"a badge over the end of a name",
         [](engine::Node& s) {
             engine::Node* panel = pill(&s, 300, 200, 600, 300, "Panel");
             text(panel, "Sir Aldric", Vec2(300, 150), "Name");
             engine::ColorLayer* badge = engine::ColorLayer::create(Color4B(200, 40, 40, 255), 30, 40);
             // In the world the badge spans x 635 to 665, while the name is placed at x = 600:
             // only the end of the name is hidden, too little to count as lying under a popup.
             badge->setPosition(Vec2(335, 130));
             badge->setName("Badge");
             panel->addChild(badge);
         },
         "a picture drawn over it (Panel/Badge)"},
        {"a text under a popup that hides it",
         [](engine::Node& s) {
             engine::Node* panel = pill(&s, 300, 200, 600, 300, "Panel");
             text(panel, "Sir Aldric", Vec2(300, 150), "Name");
             // At 400 by 200 the popup is far too small to count as a veil; the name is left out
             // because the popup covers its glyph points.
             engine::Node* popup = pill(&s, 400, 250, 400, 200, "Popup");
             text(popup, "Skills", Vec2(200, 150), "Title");
         },
         ""},
        {"a text half on a badge drawn before it",
         [](engine::Node& s) {
             engine::Node* panel = pill(&s, 300, 200, 600, 300, "Panel");
             engine::ColorLayer* badge = engine::ColorLayer::create(Color4B(200, 40, 40, 255), 30, 40);
             badge->setPosition(Vec2(335, 130));
             badge->setName("Badge");
             // Added before the name and so drawn under it. The middle of the name still rests on
             // the panel, which makes the panel the background and the badge the foreign picture.
             panel->addChild(badge);
             text(panel, "Sir Aldric", Vec2(300, 150), "Name");
         },
         "stand on a picture (Panel/Badge) that is not its background Panel"},
        {"a toast over a line, the toast an overlay", panelUnderToast, "", true},
        {"the same toast seen as a part of the screen", panelUnderToast, "a picture drawn over it (Toast)"},
        {"a list row half scrolled out of its clipped view",
         [](engine::Node& s) {
             engine::ui::Layout* view = engine::ui::Layout::create();
             view->setContentSize(engine::Size(300, 200));
             view->setPosition(Vec2(100, 100));
             view->setClippingEnabled(true);
             s.addChild(view);
             // The row reaches from y = 280 to 340 in the world, but the view ends at 300. What is
             // cut off must count neither as ink nor as a missing background.
             text(pill(view, 0, 180, 300, 60, "Row"), "Sir Aldric", Vec2(150, 30), "Name");
         },
         ""},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case keeps the faults of one from showing up in the next.
        engine::Scene* scene = runEmptyScene();
        c.build(*scene);
        step();
        layout_check::Options options;
        if (c.toastOverlay) options.overlays = {"Toast"};
        const std::vector<std::string> faults = layout_check::inspect(*scene, options);
        // All the faults go into the failure message, so an unexpected one can be read there.
        std::string all;
        for (const std::string& f : faults)
            all += "\n  " + f;
        if (std::string(c.fault).empty()) {
            EXPECT_TRUE(faults.empty()) << c.what << ":" << all;
        } else {
            // An assertion, not an expectation: faults[0] is read next and must exist. When it
            // fails, the remaining cases are not run.
            ASSERT_EQ(faults.size(), 1u) << c.what << ":" << all;
            EXPECT_NE(faults[0].find(c.fault), std::string::npos) << c.what << ":" << all;
        }
    }
}

} // namespace
