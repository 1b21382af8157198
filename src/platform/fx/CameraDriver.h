#pragma once
// What places a camera's object every frame from a body it follows (the vehicle camera). The
// renderer draws the camera carried along with that body as the body is drawn between fixed
// steps: placed from the body's stepped pose alone, the camera would shake against the
// smoothly drawn car by the distance between the two.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace ry {

class CameraDriver : public Component {
public:
    Ref<GameObject> followedBody;  // null while it follows nothing
};

}  // namespace ry
