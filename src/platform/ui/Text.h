/*
 * Stores a label's string and font size; SetText moves its by-value argument into place.
 */
#pragma once
// A text label.
#include <string>
#include <utility>

#include "platform/ui/Graphic.h"

namespace ry {

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 36;

    void SetText(std::string value) { text = std::move(value); }
};

}  // namespace ry
