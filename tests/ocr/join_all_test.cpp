// Joining the pieces of text rows: the order in which pairs are joined decides what a row ends up
// as, so the quick way must join exactly as a scan that starts over after each join does.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "mrz_lines.h"

using namespace pelmora::ocr;

namespace {

struct Piece {
    int x0, y0, x1, y1;
    bool operator==(const Piece&) const = default;
};

bool joinable(const Piece& a, const Piece& b) {
    const int overlap = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    const int gap = std::max(a.x0, b.x0) - std::min(a.x1, b.x1);
    return overlap > 0.6 * std::min(a.y1 - a.y0, b.y1 - b.y0) && gap < 12;
}

Piece bounds(const Piece& a, const Piece& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

std::vector<Piece> startingOver(std::vector<Piece> items) {
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < items.size() && !joined; ++i)
            for (std::size_t j = i + 1; j < items.size() && !joined; ++j)
                if (joinable(items[i], items[j])) {
                    items[i] = bounds(items[i], items[j]);
                    items.erase(items.begin() + static_cast<long>(j));
                    joined = true;
                }
    }
    return items;
}

TEST(JoinAll, JoinsAsAScanStartingOverWould) {
    std::mt19937 random(7);
    for (int page = 0; page < 200; ++page) {
        // Glyph-sized pieces on a few rows, and specks between them; unsorted, as pieces come.
        std::vector<Piece> pieces;
        const int count = 5 + static_cast<int>(random() % 80);
        for (int k = 0; k < count; ++k) {
            const int row = static_cast<int>(random() % 4) * 30, x = static_cast<int>(random() % 400);
            const int h = 2 + static_cast<int>(random() % 20), y = row + static_cast<int>(random() % 12);
            pieces.push_back({x, y, x + 1 + static_cast<int>(random() % 30), y + h});
        }
        auto quick = pieces;
        joinAll(quick, joinable, bounds);
        ASSERT_EQ(quick, startingOver(pieces)) << "page " << page;
    }
}

}  // namespace
