#pragma once
// A one-line text entry (the player name).
#include <string>

#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace ry {

class InputField : public Selectable {
public:
    int characterLimit = 0;  // in characters (UTF-8 code points); 0 = no limit
    UIEvent<std::string> onValueChanged;
    UIEvent<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    // Cuts the text to characterLimit, then runs onValueChanged if the text changed.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    // The player finished editing (focus left the field or Enter): runs onEndEdit.
    void EndEdit();

private:
    std::string Limit(std::string value) const;
    std::string text_;
};

}  // namespace ry
