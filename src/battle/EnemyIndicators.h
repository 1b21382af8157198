#pragma once
// Where the enemies are that the camera does not show: for each, a disc at the edge of the
// screen with an arrow pointing its way (for one behind the camera as on a map with the view's
// ahead up: down, to its side), coloured by the enemy's health (whole, half, all but gone). The
// discs are the widgets the scene author hands it; the nearest enemies get them when there are more
// enemies than discs. It keeps clear of the edges' buttons and touch pads by its margins.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace ry {

class Text;

class EnemyIndicators : public Component {
public:
    // Each marker: a RectTransform and an Image (the disc), with a Text below it (the arrow).
    std::vector<Ref<GameObject>> markers;
    Color fullColor{0.18f, 0.8f, 0.44f, 1};
    Color halfColor{0.95f, 0.77f, 0.06f, 1};
    Color lowColor{0.91f, 0.3f, 0.24f, 1};
    // Reference pixels between the canvas edges and the markers' middles.
    float marginLeft = 90, marginTop = 180, marginRight = 90, marginBottom = 120;
    // The bottom corners the touch pads (and the rocket button) take, in reference pixels
    // from the corner: a marker that would land there moves along its edge out of them.
    Vec2 padsLeft{480, 260};
    Vec2 padsRight{700, 260};

    void LateUpdate() override;

private:
    void Hide(std::size_t from);
};

// The arrow glyph (UTF-8) nearest to a direction on the screen, x right and y down.
const char* ArrowToward(Vec2 direction);

}  // namespace ry
