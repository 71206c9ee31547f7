// PanZoomRotate.cpp -- the grabbed world point stays under the finger, whatever the zoom.
#include "kit/ui/PanZoomRotate.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/render/Camera.h"

namespace Hidden {

using engine::Input;
using engine::Vec2;
using engine::Vec3;

// Update pans and zooms the main camera from touch or mouse input. A press stores the world point
// under the pointer, and holding shifts the camera to bring that point back there. Two fingers
// zoom instead of panning, while the wheel is read in either case.
void PanZoomRotate::reflect(engine::Reflector& r) {
    r.Field("zoomOutMin", zoomOutMin);
    r.Field("zoomOutMax", zoomOutMax);
}

namespace {

// The primary pointer: the mouse's left button, or the first finger.
bool PrimaryDown() {
    return Input::GetMouseButtonDown(0) || (Input::touchCount() >= 1 && Input::GetTouch(0).phase == engine::TouchPhase::Began);
}
bool PrimaryHeld() { return Input::GetMouseButton(0) || Input::touchCount() >= 1; }
Vec2 PrimaryPosition() { return Input::touchCount() >= 1 ? Input::GetTouch(0).position : Input::mousePosition(); }

Vec3 WorldUnder(const engine::Camera& cam, Vec2 px) { return cam.ScreenToWorldPoint({px.x, px.y, 0}); }

}  // namespace

void PanZoomRotate::zoom(float increment) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    // A smaller orthographic size shows less of the world, so a positive increment zooms in: size
    // 5 with increment 0.5 gives 4.5.
    cam->orthographicSize = std::clamp(cam->orthographicSize - increment, zoomOutMin, zoomOutMax);
}

void PanZoomRotate::Update() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    if (PrimaryDown()) touchStart = WorldUnder(*cam, PrimaryPosition());
    if (Input::touchCount() == 2) {
        const engine::Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
        // Taking off each finger's movement recovers last frame's spacing without storing it.
        // Fingers going from 200 to 250 pixels apart give an increment of 0.5.
        const Vec2 aPrev = a.position - a.deltaPosition, bPrev = b.position - b.deltaPosition;
        const float prevDistance = (aPrev - bPrev).Length();
        const float distance = (a.position - b.position).Length();
        zoom((distance - prevDistance) * 0.01f);
    } else if (PrimaryHeld()) {
        // touchStart stays fixed during the drag: moving the camera already cancels the
        // difference, so the next frame sees only new movement.
        const Vec3 direction = touchStart - WorldUnder(*cam, PrimaryPosition());
        cam->transform().SetPosition(cam->transform().position() + direction);
    }
    zoom(Input::GetAxis("Mouse ScrollWheel"));
}

}  // namespace Hidden
