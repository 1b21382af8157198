/*
 * Reads a parameter with find, so asking never adds an entry.
 */
#include "platform/fx/Animator.h"

namespace ry {

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

}  // namespace ry
