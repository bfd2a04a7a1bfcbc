/*
 * Checks a camera's conversions between world, screen and viewport coordinates, and how the main
 * camera is chosen. The conversion tests run over a table of screen sizes, viewports, camera
 * positions and zooms. Each sets up a HeadlessScreen before it makes the camera, because the
 * aspect depends on the screen's size. The last test uses no table and follows a tag and the
 * enabled flag through Camera::main and Camera::allCameras.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "tests/support/HeadlessScreen.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

struct ScreenCase {
    const char* name;
    int width, height;
    // In fractions of the screen, as x, y, width and height.
    Rect viewport;
    Vector3 cameraAt;
    float size;
    // Belongs to the viewport in pixels, not to the whole screen: the inset row gives 1024 * 0.5 =
    // 512 by 768 * 0.8 = 614.4, and the left half of 1920x1080 gives 960 / 1080 = 8 / 9.
    float aspect;
};

class CameraConversions : public ::testing::TestWithParam<ScreenCase> {
  protected:
    Ref<Camera> MakeCamera() {
        const ScreenCase& c = GetParam();
        auto go = GameObject::Create("Camera");
        go->SetTag("MainCamera");
        go->transform().SetPosition(c.cameraAt);
        auto cam = go->AddComponent<Camera>();
        cam->rect = c.viewport;
        cam->orthographicSize = c.size;
        return cam;
    }
};

TEST_P(CameraConversions, WorldToScreenAndBackIsTheSamePoint) {
    const ScreenCase& c = GetParam();
    velto::test::HeadlessScreen screen(c.width, c.height);
    velto::test::TestWorld w;
    auto cam = MakeCamera();
    EXPECT_NEAR(cam->aspect(), c.aspect, 1e-5);
    // The points include one off the z = 0 plane and one straight ahead of the camera. With the
    // camera at z = -10, the point at z = 3 gets depth 13, and that depth is what lets the way
    // back restore z.
    for (Vector3 p : {Vector3(0, 0, 0), Vector3(1.5f, -2.25f, 0), Vector3(-7, 4, 3),
                      Vector3(c.cameraAt.x, c.cameraAt.y, 0)}) {
        Vector3 s = cam->WorldToScreenPoint(p);
        Vector3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(back.x, p.x, 1e-4);
        EXPECT_NEAR(back.y, p.y, 1e-4);
        EXPECT_NEAR(back.z, p.z, 1e-4);
        EXPECT_NEAR(s.z, p.z - c.cameraAt.z, 1e-4);  // depth in front of the camera
    }
}

TEST_P(CameraConversions, ViewEdgesLandOnTheViewportEdges) {
    const ScreenCase& c = GetParam();
    velto::test::HeadlessScreen screen(c.width, c.height);
    velto::test::TestWorld w;
    auto cam = MakeCamera();
    Rect px = cam->pixelRect();
    EXPECT_NEAR(px.width, c.viewport.width * static_cast<float>(c.width), 1e-3);
    // The size is half the visible height, so half the width is size times aspect. For the moved
    // camera that is 7.5 * 16 / 9 = 13.33, and the view runs from about 6.67 to 33.33 around x =
    // 20.
    float halfW = c.size * c.aspect;
    Vector3 lowerLeft = cam->WorldToScreenPoint({c.cameraAt.x - halfW, c.cameraAt.y - c.size, 0});
    Vector3 upperRight = cam->WorldToScreenPoint({c.cameraAt.x + halfW, c.cameraAt.y + c.size, 0});
    // The lower world edge meets px.y and the upper one px.yMax, so screen y grows upwards.
    EXPECT_NEAR(lowerLeft.x, px.x, 1e-2);
    EXPECT_NEAR(lowerLeft.y, px.y, 1e-2);
    EXPECT_NEAR(upperRight.x, px.xMax(), 1e-2);
    EXPECT_NEAR(upperRight.y, px.yMax(), 1e-2);
    Vector3 centre = cam->ViewportToWorldPoint({0.5f, 0.5f, 0});
    EXPECT_NEAR(centre.x, c.cameraAt.x, 1e-4);
    EXPECT_NEAR(centre.y, c.cameraAt.y, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Render, CameraConversions,
    ::testing::Values(
        ScreenCase{"Wide", 1920, 1080, {0, 0, 1, 1}, {0, 0, -10}, 5, 16.0f / 9},
        ScreenCase{"Classic", 1024, 768, {0, 0, 1, 1}, {0, 0, -10}, 5, 4.0f / 3},
        ScreenCase{"WideMovedCamera", 1920, 1080, {0, 0, 1, 1}, {20, -3, -10}, 7.5f, 16.0f / 9},
        ScreenCase{"WideLeftHalf", 1920, 1080, {0, 0, 0.5f, 1}, {0, 0, -10}, 5, 8.0f / 9},
        ScreenCase{
            "ClassicInset", 1024, 768, {0.25f, 0.1f, 0.5f, 0.8f}, {2, 1, -10}, 3, 512.0f / 614.4f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraMain, IsTheEnabledCameraTaggedMainCamera) {
    velto::test::TestWorld w;
    auto other = GameObject::Create("Other")->AddComponent<Camera>();
    EXPECT_FALSE(Camera::main());
    auto go = GameObject::Create("Main");
    go->SetTag("MainCamera");
    auto cam = go->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    cam->SetEnabled(false);
    EXPECT_FALSE(Camera::main());
    cam->SetEnabled(true);
    // This camera was created second, so finding it at the front shows that depth decides the
    // order and not creation.
    cam->depth = -1;
    auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all.front(), cam);  // drawn first: lower depth
}

}  // namespace
