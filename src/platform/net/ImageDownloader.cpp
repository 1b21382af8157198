/*
 * Passes picture requests and readiness checks to the current engine's image cache, if there is
 * one.
 */
#include "platform/net/ImageDownloader.h"

#include "platform/engine/Engine.h"
#include "platform/net/ImageCache.h"

namespace ry {

std::shared_ptr<ImageDownloader> ImageDownloader::Create() {
    // make_shared could not reach the private constructor.
    return std::shared_ptr<ImageDownloader>(new ImageDownloader());
}

bool ImageDownloader::Ready(std::string_view spriteId) {
    Engine* engine = Engine::CurrentOrNull();
    return engine && engine->imageCache() && engine->imageCache()->Want(spriteId);
}

void ImageDownloader::StartDownload() {
    if (started_) return;
    // Set even without a cache, so later calls do nothing.
    started_ = true;
    Engine* engine = Engine::CurrentOrNull();
    if (engine && engine->imageCache()) engine->imageCache()->Fetch(shared_from_this());
}

}  // namespace ry
