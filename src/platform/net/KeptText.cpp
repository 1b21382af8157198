/*
 * Passes texts to and from the current engine's image cache; without one, writes are dropped and
 * reads come back finished but empty.
 */
#include "platform/net/KeptText.h"

#include "platform/engine/Engine.h"
#include "platform/net/ImageCache.h"

namespace ry {

void KeptText::Keep(const std::string& url, std::string body) {
    Engine* engine = Engine::CurrentOrNull();
    if (engine && engine->imageCache()) engine->imageCache()->KeepText(url, std::move(body));
}

std::shared_ptr<KeptText> KeptText::Read(const std::string& url) {
    Engine* engine = Engine::CurrentOrNull();
    if (engine && engine->imageCache()) return engine->imageCache()->ReadText(url);
    auto none = std::make_shared<KeptText>();
    // Nothing else would set this, and a routine in Wait() would never resume.
    none->done_ = true;
    return none;
}

}  // namespace ry
