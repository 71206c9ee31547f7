// Camera maths headless: viewport projection, its inverse, rays, and which camera is main.
#include <gtest/gtest.h>

#include "platform/core/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"

using namespace engine;

namespace {

// Checks the camera's projection between world, viewport and clip space, and the choice of the
// main camera, without drawing anything. The fixture sets a 1600 by 900 screen and an empty scene,
// and MakeCamera places a camera in it. Tests then change the camera's public fields and read the
// results straight away, with no engine step between. Viewport points hold x and y from 0 to 1
// across the screen and the depth along the camera's forward in z.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen size is set through a static call and one test changes it, so each test
        // starts by putting it back.
        App::SetScreenSize(1600, 900);
        engine.scenes().NewScene("camera");
    }
    Camera* MakeCamera(const char* name, Vec3 pos, Vec3 euler, const char* tag = "Untagged") {
        GameObject* go = CreateGameObject(name);
        go->tag = tag;
        go->transform().SetPosition(pos);
        go->transform().SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
    Engine engine;
};

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST_F(CameraTest, world_to_viewport_maps_front_behind_and_sides) {
    // Camera at (0,1,0) looking down +Z, 90 degree vertical field of view, 16:9 screen.
    Camera* cam = MakeCamera("Cam", {0, 1, 0}, {0, 0, 0});
    cam->fieldOfView = 90;
    // The field of view is vertical, so at 90 degrees the half height equals the depth and the
    // half width is 1.78 times that.
    const float aspect = 1600.0f / 900.0f;
    struct Case {
        const char* what;
        Vec3 world;
        Vec3 expected;
    } cases[] = {
        {"straight ahead is the centre", {0, 1, 10}, {0.5f, 0.5f, 10}},
        {"above at 45 degrees is the top edge", {0, 6, 5}, {0.5f, 1.0f, 5}},
        {"below at 45 degrees is the bottom edge", {0, -4, 5}, {0.5f, 0.0f, 5}},
        {"right edge at the aspect's width", {5 * aspect, 1, 5}, {1.0f, 0.5f, 5}},
        {"off to the left is below 0", {-20, 1, 5}, {0.5f - 2.0f / aspect, 0.5f, 5}},
        {"behind has negative depth", {0, 1, -3}, {0.5f, 0.5f, -3}},
    };
    // At depth 5 the half width is 8.89, so x = -20 lands at 0.5 - 0.5 * 20 / 8.89 = -0.625.
    // Points off the screen are not clamped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectNear(cam->WorldToViewportPoint(c.world), c.expected);
    }
    // Left of the camera seen from behind lands right of centre, as the projection mirrors.
    EXPECT_GT(cam->WorldToViewportPoint({-2, 1, -3}).x, 0.5f);
}

TEST_F(CameraTest, rotated_camera_sees_along_its_forward) {
    // Yaw 90 degrees: forward is +X in this left-handed space, so +Z is on the camera's left.
    Camera* cam = MakeCamera("Cam", {0, 0, 0}, {0, 90, 0});
    Vec3 ahead = cam->WorldToViewportPoint({10, 0, 0});
    ExpectNear(ahead, {0.5f, 0.5f, 10});
    EXPECT_LT(cam->WorldToViewportPoint({10, 0, 3}).x, 0.5f);
    EXPECT_GT(cam->WorldToViewportPoint({10, 0, -3}).x, 0.5f);
}

TEST_F(CameraTest, viewport_to_world_inverts_the_projection_and_rays_start_on_the_near_plane) {
    Camera* cam = MakeCamera("Cam", {2, 1.5f, -4}, {20, 35, 0});
    cam->nearClip = 0.3f;
    // The z of each point is its depth in metres, which the inverse needs to pick one point along
    // the view ray.
    for (Vec3 vp : {Vec3{0.5f, 0.5f, 4}, Vec3{0.1f, 0.9f, 12}, Vec3{0.8f, 0.2f, 1}}) {
        Vec3 w = cam->ViewportToWorldPoint(vp);
        ExpectNear(cam->WorldToViewportPoint(w), vp);
        Ray ray = cam->ViewportPointToRay(vp);
        EXPECT_NEAR(ray.direction.Length(), 1.0f, 1e-4f);
        // The depth of 4, 12 or 1 in the viewport point does not move the ray's start: it stays at
        // the near clip of 0.3.
        EXPECT_NEAR(cam->WorldToViewportPoint(ray.origin).z, 0.3f, 1e-3f);
        // The ray passes through the world point.
        Vec3 toPoint = (w - ray.origin).Normalized();
        EXPECT_NEAR(Dot(toPoint, ray.direction), 1.0f, 1e-4f);
    }
    // The centre ray is the camera's forward.
    ExpectNear(cam->ViewportPointToRay({0.5f, 0.5f, 0}).direction, cam->transform().forward(), 1e-4f);
}

TEST_F(CameraTest, aspect_follows_the_screen_size) {
    Camera* cam = MakeCamera("Cam", {0, 0, 0}, {0, 0, 0});
    cam->fieldOfView = 90;
    Vec3 p{4, 0, 4};  // 45 degrees right
    App::SetScreenSize(1000, 1000);
    // The point is at the edge of a square view. With twice the width it is halfway from the
    // centre to the edge, so x becomes 0.75.
    EXPECT_NEAR(cam->WorldToViewportPoint(p).x, 1.0f, 1e-4f);
    App::SetScreenSize(2000, 1000);
    EXPECT_NEAR(cam->WorldToViewportPoint(p).x, 0.75f, 1e-4f);
}

TEST_F(CameraTest, projection_maps_near_and_far_onto_gl_depth_range) {
    Camera* cam = MakeCamera("Cam", {0, 0, 0}, {0, 0, 0});
    cam->nearClip = 0.5f;
    cam->farClip = 100;
    Mat4 vp = cam->viewProjection();
    // These values are after the divide by w. At the near plane z is -0.5 and w is 0.5, which
    // gives -1.
    EXPECT_NEAR(vp.MultiplyPoint({0, 0, 0.5f}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(vp.MultiplyPoint({0, 0, 100}).z, 1.0f, 1e-4f);
    // +Y up stays up and +X right stays right in clip space (no mirroring).
    EXPECT_GT(vp.MultiplyPoint({1, 1, 10}).x, 0);
    EXPECT_GT(vp.MultiplyPoint({1, 1, 10}).y, 0);
}

TEST_F(CameraTest, bad_clip_values_fall_back_instead_of_producing_nan) {
    Camera* cam = MakeCamera("Cam", {0, 0, 0}, {0, 0, 0});
    cam->nearClip = 0;
    cam->farClip = -5;
    // A zero angle has a zero tangent, and the projection divides by it. The point lies on the
    // axis, so its x is 0.5 whatever angle is used instead.
    cam->fieldOfView = 0;
    Vec3 v = cam->WorldToViewportPoint({0, 0, 10});
    EXPECT_TRUE(v.IsFinite());
    EXPECT_NEAR(v.x, 0.5f, 1e-4f);
}

TEST_F(CameraTest, main_is_the_first_enabled_main_camera_tag_else_the_first_enabled) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = MakeCamera("A", {}, {});
    Camera* b = MakeCamera("B", {}, {}, "MainCamera");
    Camera* c = MakeCamera("C", {}, {}, "MainCamera");
    // The tag beats creation order: A is older but untagged. Between the two tagged cameras the
    // older one wins.
    EXPECT_EQ(Camera::main(), b);
    b->SetEnabled(false);
    EXPECT_EQ(Camera::main(), c);
    // Deactivating the object rules its camera out just as disabling the component does, and the
    // search falls back to the untagged A.
    c->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), a);
    a->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    b->SetEnabled(true);
    EXPECT_EQ(Camera::main(), b);
}
