#pragma once
// A text kept beside the cached pictures: the last good body of an address (the promotion
// feed's settings and list), so that a start without the server shows the last good feed.
// The engine's image cache reads and writes it off the frame; a routine waits for a read with
// `co_await kept->Wait();`. Without an image cache nothing is kept and a read finds nothing.
#include <memory>
#include <string>

#include "platform/engine/Routine.h"

namespace ry {

class KeptText {
public:
    static void Keep(const std::string& url, std::string body);
    static std::shared_ptr<KeptText> Read(const std::string& url);

    bool done() const { return done_; }
    bool found() const { return found_; }
    // Only meaningful once found.
    const std::string& text() const { return text_; }
    WaitUntil Wait() { return WaitUntil{&IsDone, this}; }

private:
    friend class ImageCache;
    static bool IsDone(void* self) { return static_cast<KeptText*>(self)->done_; }

    bool done_ = false;
    bool found_ = false;
    std::string text_;
};

}  // namespace ry
