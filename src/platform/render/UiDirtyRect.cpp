#include "platform/render/UiDirtyRect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ry {
namespace {

constexpr std::size_t kQuad = 6;

bool SameQuad(const UiVertex* a, const UiVertex* b) {
    return std::memcmp(a, b, sizeof(UiVertex) * kQuad) == 0;
}

}  // namespace

PixelRect UiDirtyRect::Update(const UiVertex* in, std::size_t count, int w, int h) {
    const PixelRect screen{0, 0, w, h};
    const std::size_t quads = count / kQuad, lastQuads = last_.size() / kQuad;
    const bool valid = valid_ && w == w_ && h == h_;
    valid_ = true;
    w_ = w;
    h_ = h;

    PixelRect damage;
    if (!valid) {
        damage = screen;
    } else {
        // What stays the same at either end; whatever lies between came, went or changed
        // (a popup added on top, a counter's digits, one button's press).
        std::size_t head = 0;
        while (head < quads && head < lastQuads &&
               SameQuad(in + head * kQuad, last_.data() + head * kQuad))
            ++head;
        std::size_t tail = 0;
        while (tail < quads - head && tail < lastQuads - head &&
               SameQuad(in + (quads - 1 - tail) * kQuad,
                        last_.data() + (lastQuads - 1 - tail) * kQuad))
            ++tail;
        float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        auto grow = [&](const UiVertex* q, std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i) {
                const UiVertex& a = q[i * kQuad];
                const UiVertex& c = q[i * kQuad + 2];
                x0 = std::min({x0, a.x, c.x});
                y0 = std::min({y0, a.y, c.y});
                x1 = std::max({x1, a.x, c.x});
                y1 = std::max({y1, a.y, c.y});
            }
        };
        grow(in, head, quads - tail);
        grow(last_.data(), head, lastQuads - tail);
        if (x1 >= x0 && y1 >= y0) {
            // A pixel more on every side for the edge that a quad's coverage blends into.
            damage = {std::max(0, static_cast<int>(std::floor(x0)) - 1),
                      std::max(0, static_cast<int>(std::floor(y0)) - 1),
                      std::min(w, static_cast<int>(std::ceil(x1)) + 1),
                      std::min(h, static_cast<int>(std::ceil(y1)) + 1)};
            if (damage.empty()) damage = {};
        }
    }
    last_.assign(in, in + quads * kQuad);
    return damage;
}

}  // namespace ry
