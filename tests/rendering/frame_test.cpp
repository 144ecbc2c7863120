/*
 * Checks what a frame is made of through RecordingRenderer, which keeps the submitted data for
 * inspection, so no pixels are compared. Cells and arrow lines gather until render() hands them to
 * last_frame(); pending_lines() shows the lines before that. Each test builds its own renderer.
 */
#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/project.h"
#include "rendering/recording_renderer.h"
#include "support/idle_project.h"

namespace {

TEST(FrameTest, PassesRunInOrderAndSubmissionsLastOneFrame)
{
    RecordingRenderer r;
    IdleProject project;
    r.add_instance({1, 0, 1}, {1, 0, 0, 1});
    r.draw_arrow({1, 0, 0}, {0, 0, 0}, r.get_cell_size());
    r.render(&project);
    const std::vector<std::string> order{"clear", "meshes", "cells", "sprites", "text", "debug", "present"};
    EXPECT_EQ(r.last_frame().passes, order);
    EXPECT_EQ(r.last_frame().cells.size(), 1u);
    // An arrow is three segments, a shaft and two barbs, with two vertices each.
    EXPECT_EQ(r.last_frame().lines.size(), 6u);

    // Nothing was submitted since the first render(), so anything found now would be left over
    // from it.
    r.render(&project);
    EXPECT_TRUE(r.last_frame().cells.empty());
    EXPECT_TRUE(r.last_frame().lines.empty());
}

TEST(FrameTest, CellInstancesAreNotCapped)
{
    RecordingRenderer r;
    for (int i = 0; i < 20'000; ++i) {
        r.add_instance({float(i), 0, 0}, {0, 0, 0, 1});
    }
    r.render(nullptr);
    ASSERT_EQ(r.last_frame().cells.size(), 20'000u);
    EXPECT_EQ(r.last_frame().cells.back().position.x, 19'999.0f);
}

TEST(FrameTest, WithoutCameraTheDefaultViewAndPerspectiveAreUsed)
{
    RecordingRenderer r(1024, 768);
    r.render(nullptr);
    // 2.4142134 is 1 / tan(22.5°), a 45° vertical field of view; the x scale is that times 768 /
    // 1024. The two depth terms both equal -200/199, which fits a near plane at 1, a far plane at
    // 200 and depth from 0 to 1.
    EXPECT_NEAR(r.get_projection()[0][0], 1.8106601f, 1e-5f);
    EXPECT_NEAR(r.get_projection()[1][1], 2.4142134f, 1e-5f);
    EXPECT_NEAR(r.get_projection()[2][2], -1.0050251f, 1e-5f);
    EXPECT_NEAR(r.get_projection()[3][2], -1.0050251f, 1e-5f);
    // The default eye (0, 1, -1) maps to the view-space origin.
    const glm::vec4 eye = r.get_view() * glm::vec4(0, 1, -1, 1);
    EXPECT_NEAR(glm::length(glm::vec3(eye)), 0.0f, 1e-6f);
    EXPECT_EQ(r.last_view_projection(), r.get_projection() * r.get_view());
}

TEST(FrameTest, ArrowBarbsAreSixTenthsOfACellAndLeaveTheHeadTowardTheTail)
{
    RecordingRenderer r;
    r.set_cell_size(2.5f);
    r.draw_arrow({10, 0, 10}, {0, 0, 10}, r.get_cell_size());
    const auto& lines = r.pending_lines();
    ASSERT_EQ(lines.size(), 6u);
    for (const auto& v : lines) {
        EXPECT_EQ(v.color, glm::vec4(1, 0, 0, 1));
    }
    EXPECT_EQ(lines[0].position, glm::vec3(10, 0, 10));
    EXPECT_EQ(lines[1].position, glm::vec3(0, 0, 10));
    // Vertices 3 and 5 are the barbs' free ends. Their length is 0.6 * 2.5 = 1.5, and the angle to
    // the shaft is pi / 16; fabs() lets one check serve both sides.
    for (int barb : {3, 5}) {
        const glm::vec3 d = lines[barb].position - glm::vec3(10, 0, 10);
        EXPECT_NEAR(glm::length(d), 1.5f, 1e-5f);
        EXPECT_LT(d.x, 0.0f);
        EXPECT_NEAR(std::atan2(std::fabs(d.z), -d.x), 0.19634955f, 1e-5f);
    }
    EXPECT_NEAR(lines[3].position.z - 10, -(lines[5].position.z - 10), 1e-6f);

    // Head equal to tail: every segment has zero length.
    r.draw_arrow({5, 0, 5}, {5, 0, 5}, r.get_cell_size());
    // The first arrow still holds entries 0 to 5. Normalizing a zero direction would give NaN,
    // which equals nothing and would fail here.
    for (size_t i = 6; i < 12; ++i) {
        EXPECT_EQ(r.pending_lines()[i].position, glm::vec3(5, 0, 5));
    }
}

} // namespace
