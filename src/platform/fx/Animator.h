#pragma once
// A state machine's parameters. Nothing evaluates states yet; the renderer will. Game code
// switches the animator with the component's enabled flag and drives it through parameters.
#include <map>
#include <string>

#include "platform/engine/Component.h"

namespace ry {

class Animator : public Component {
public:
    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    // An absent parameter reads false.
    bool GetBool(const std::string& name) const;

    // A trigger stays set until the state machine consumes it or ResetTrigger clears it.
    void SetTrigger(const std::string& name) { triggers_[name] = true; }
    void ResetTrigger(const std::string& name) { triggers_.erase(name); }
    bool IsTriggerSet(const std::string& name) const { return triggers_.count(name) != 0; }

private:
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, bool, std::less<>> triggers_;
};

}  // namespace ry
