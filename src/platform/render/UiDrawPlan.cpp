/*
 * Groups UI quads by shader program and writes their vertices out batch by batch, so that each run
 * is one draw call. Plan gives every quad a box and a program, looks for an earlier batch it can
 * join without changing what covers what, then flattens the batches into out_ and runs_. Batches
 * hold indices into the input, which stays as it is.
 */
#include "platform/render/UiDrawPlan.h"

#include <algorithm>

namespace ry {
namespace {

constexpr std::size_t kQuad = 6;

}  // namespace

// kind travels as a float, so the cuts lie between whole values: 0 is a glyph, 1 and 2 are boxes,
// 3 is a picture.
UiProgram UiDrawPlan::ProgramOf(const UiVertex& v) {
    if (v.kind < 0.5f) return UiProgram::Glyph;
    if (v.kind > 2.5f) return UiProgram::Picture;
    return v.radius > 0 || v.border > 0 ? UiProgram::Shape : UiProgram::Flat;
}

std::optional<std::size_t> UiDrawPlan::CoveringQuad(const std::vector<UiVertex>& in, int w, int h) {
    for (std::size_t q = in.size() / kQuad; q-- > 0;) {
        const UiVertex& a = in[q * kQuad];
        const UiVertex& c = in[q * kQuad + 2];
        if (ProgramOf(a) == UiProgram::Flat && a.a == 255 && std::min(a.x, c.x) <= 0 &&
            std::min(a.y, c.y) <= 0 && std::max(a.x, c.x) >= static_cast<float>(w) &&
            std::max(a.y, c.y) >= static_cast<float>(h))
            return q;
    }
    return std::nullopt;
}

// Boxes that only share an edge count as apart. The batch's union box gives a quick no, but it can
// span gaps, so a hit there still needs the quads checked.
bool UiDrawPlan::Overlaps(const Batch& batch, const Box& b) const {
    auto apart = [&b](const Box& a) {
        return a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
    };
    if (apart(batch.bounds)) return false;
    for (int q : batch.quads)
        if (!apart(boxes_[static_cast<std::size_t>(q)])) return true;
    return false;
}

void UiDrawPlan::Plan(const std::vector<UiVertex>& in, std::size_t firstQuad) {
    const std::size_t quads = in.size() / kQuad;
    boxes_.resize(quads);
    for (Batch& b : batches_) b.quads.clear();
    used_ = 0;
    for (std::size_t q = firstQuad; q < quads; ++q) {
        const UiVertex& a = in[q * kQuad];
        const UiVertex& c = in[q * kQuad + 2];
        const Box box{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x),
                      std::max(a.y, c.y)};
        boxes_[q] = box;
        const UiProgram program = ProgramOf(a);
        // The latest run of the same program that nothing drawn after it gets in the way of.
        Batch* target = nullptr;
        // Joining a batch paints the quad before all later ones, so the search ends at the first
        // batch it overlaps. A second button clear of the first one's label joins the first
        // button's run; one that overlaps the label starts a new run. Pictures begin at 0 and skip
        // the search.
        for (std::size_t b = program == UiProgram::Picture ? 0 : used_; b-- > 0;) {
            if (batches_[b].program == program) {
                target = &batches_[b];
                break;
            }
            if (Overlaps(batches_[b], box)) break;
        }
        if (!target) {
            if (used_ == batches_.size()) batches_.emplace_back();
            target = &batches_[used_++];
            target->program = program;
            target->bounds = box;
        }
        Box& u = target->bounds;
        u = {std::min(u.x0, box.x0), std::min(u.y0, box.y0), std::max(u.x1, box.x1),
             std::max(u.y1, box.y1)};
        target->quads.push_back(static_cast<int>(q));
    }

    out_.clear();
    runs_.clear();
    for (std::size_t b = 0; b < used_; ++b) {
        const Batch& batch = batches_[b];
        runs_.push_back({batch.program, static_cast<int>(out_.size()),
                         static_cast<int>(batch.quads.size() * kQuad),
                         static_cast<std::size_t>(batch.quads.front()) * kQuad});
        for (int q : batch.quads) {
            const auto first =
                in.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(q) * kQuad);
            out_.insert(out_.end(), first, first + static_cast<std::ptrdiff_t>(kQuad));
        }
    }
}

}  // namespace ry
