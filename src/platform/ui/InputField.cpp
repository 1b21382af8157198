/*
 * Holds the entry's text and notifies listeners; both setters go through Limit, so a later change
 * of characterLimit does not cut text already stored.
 */
#include "platform/ui/InputField.h"

#include <utility>

namespace ry {

std::string InputField::Limit(std::string value) const {
    if (characterLimit <= 0) return value;
    // Count code points, never cutting a multi-byte character in half.
    std::size_t i = 0;
    int count = 0;
    while (i < value.size()) {
        if (count == characterLimit) {
            value.resize(i);
            break;
        }
        const auto lead = static_cast<unsigned char>(value[i]);
        // The lead byte gives the length: 0xC3 means 2 bytes, 0xE2 means 3. A stray continuation
        // byte counts as one character.
        std::size_t len = lead < 0x80    ? 1
                          : lead >= 0xF0 ? 4
                          : lead >= 0xE0 ? 3
                          : lead >= 0xC0 ? 2
                                         : 1;
        i += len;
        ++count;
    }
    return value;
}

void InputField::SetText(std::string value) {
    std::string limited = Limit(std::move(value));
    // Compared after the cut, so with a limit of 3, setting "abcd" over "abc" notifies nobody.
    if (limited == text_) return;
    text_ = std::move(limited);
    onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(std::string value) {
    text_ = Limit(std::move(value));
}

void InputField::EndEdit() {
    onEndEdit.Invoke(text_);
}

}  // namespace ry
