/*
 * Finds a free rectangle by trying each pair of vertical edges taken from the window and the grown
 * obstacles. For each pair a sweep down the obstacles between the two columns finds the tallest
 * free run of rows. The resulting candidates are scored by usable area, and a second pass picks
 * among the large ones.
 */
#include "inspector/window_placement.h"

#include <algorithm>

bool overlaps(const PixelRect& a, const PixelRect& b)
{
    // Strict comparisons: rectangles that merely share an edge do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

PixelRect free_area(int client_width, int client_height, const std::vector<PixelRect>& obstacles, int max_width,
                    int gap)
{
    std::vector<PixelRect> grown;
    std::vector<int> edges{0, client_width};
    for (const PixelRect& o : obstacles) {
        const PixelRect g{o.left - gap, o.top - gap, o.right + gap, o.bottom + gap};
        if (g.right <= 0 || g.bottom <= 0 || g.left >= client_width || g.top >= client_height) {
            continue;
        }
        grown.push_back(g);
        edges.push_back(std::clamp(g.left, 0, client_width));
        edges.push_back(std::clamp(g.right, 0, client_width));
    }
    std::sort(edges.begin(), edges.end());
    // Without duplicates each pair of edges has a positive width.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    // Every widest-run candidate, then the rightmost of those nearly as large as the largest.
    std::vector<std::pair<long, PixelRect>> candidates;
    long best_score = 0;
    std::vector<std::pair<int, int>> blocked;
    for (size_t l = 0; l < edges.size(); ++l) {
        for (size_t r = l + 1; r < edges.size(); ++r) {
            const int left = edges[l];
            const int right = edges[r];
            // The longest run of rows no obstacle crosses between these columns.
            blocked.clear();
            for (const PixelRect& g : grown) {
                if (g.left < right && left < g.right) {
                    blocked.emplace_back(std::max(g.top, 0), std::min(g.bottom, client_height));
                }
            }
            std::sort(blocked.begin(), blocked.end());
            int top = 0;
            int run_top = 0;
            int run_bottom = 0;
            for (const auto& [from, to] : blocked) {
                // In a height of 600 with rows 0 to 50 and 400 to 450 blocked, the run 50 to 400
                // wins over 450 to 600.
                if (from - top > run_bottom - run_top) {
                    run_top = top;
                    run_bottom = from;
                }
                // The max matters when a tall obstacle encloses the end of a shorter one that
                // starts later.
                top = std::max(top, to);
            }
            if (client_height - top > run_bottom - run_top) {
                run_top = top;
                run_bottom = client_height;
            }
            // Columns 0 to 1000 with max_width 400 score as 400 wide and give the rectangle 600 to
            // 1000.
            const int width = std::min(right - left, max_width);
            const long score = static_cast<long>(width) * (run_bottom - run_top);
            if (score > 0) {
                candidates.push_back({score, {right - width, run_top, right, run_bottom}});
                best_score = std::max(best_score, score);
            }
        }
    }
    PixelRect best;
    long best_kept = 0;
    for (const auto& [score, rect] : candidates) {
        // Nine tenths in whole numbers: with a best score of 1000, 900 stays and 899 is dropped.
        if (score * 10 < best_score * 9) {
            continue;
        }
        if (rect.right > best.right || (rect.right == best.right && score > best_kept)) {
            best = rect;
            best_kept = score;
        }
    }
    return best;
}
