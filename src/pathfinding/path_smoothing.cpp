#include "pathfinding/path_smoothing.h"

#include <glm/geometric.hpp>

namespace {

// Catmull-Rom weights of the four control points at t = 0.25, 0.5, 0.75.
constexpr float spline_weights[3][4] = {
    {-0.0703125f, 0.8671875f, 0.2265625f, -0.0234375f},
    {-0.0625f, 0.5625f, 0.5625f, -0.0625f},
    {-0.0234375f, 0.2265625f, 0.8671875f, -0.0703125f},
};

// Halves (p, q) into `out` (points strictly between p and q, in order).
void split(glm::vec3 p, glm::vec3 q, float max_distance, std::vector<glm::vec3>& out)
{
    while (glm::length(q - p) > max_distance) {
        const glm::vec3 m = p + 0.5f * (q - p);
        split(p, m, max_distance, out);
        out.push_back(m);
        p = m;
    }
}

} // namespace

void subdivide(std::vector<glm::vec3>& points, float max_distance)
{
    if (!(max_distance > 0.0f) || points.size() < 2) {
        return;
    }
    std::vector<glm::vec3> result{points[0]};
    for (size_t i = 1; i < points.size(); ++i) {
        split(points[i - 1], points[i], max_distance, result);
        result.push_back(points[i]);
    }
    points = std::move(result);
}

void smooth(const std::vector<glm::vec3>& points, std::vector<glm::vec3>& smoothed)
{
    smoothed.clear();
    const size_t n = points.size();
    if (n < 3) {
        smoothed = points;
        return;
    }
    smoothed.reserve(4 * (n - 1) + 1);
    auto curve = [&](const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3) {
        for (const auto& w : spline_weights) {
            smoothed.push_back(w[0] * p0 + w[1] * p1 + w[2] * p2 + w[3] * p3);
        }
    };

    smoothed.push_back(points[0]);
    // First segment: P1 stands for P0 as well, one summed weight.
    for (const auto& w : spline_weights) {
        smoothed.push_back((w[0] + w[1]) * points[0] + w[2] * points[1] + w[3] * points[2]);
    }
    for (size_t i = 1; i + 2 < n; ++i) {
        smoothed.push_back(points[i]);
        curve(points[i - 1], points[i], points[i + 1], points[i + 2]);
    }
    // Last segment: Pn stands for P3 as well.
    smoothed.push_back(points[n - 2]);
    for (const auto& w : spline_weights) {
        smoothed.push_back(w[0] * points[n - 3] + w[1] * points[n - 2] + (w[2] + w[3]) * points[n - 1]);
    }
    smoothed.push_back(points[n - 1]);
}
