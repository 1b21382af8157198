#pragma once
// The one line the player sees over every screen while the progress store finds no room on the
// device to write to (assets/content/notice.json): put up at the end of the frame whose commit
// failed so, over whatever scene loads next, and taken down at the end of the first frame whose
// commit goes through. It exists only meanwhile, so a run with room on its disk has no object
// more than it would have without it.
#include <string_view>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace ry {

class ContentLibrary;
class Engine;

inline constexpr std::string_view kNoticeFile = "notice";

class StorageNotice final : public EngineSystem {
public:
    // Takes part in `engine`'s frames from now on, after the systems it has: after the store's
    // commit, whose outcome it shows. Both must outlive it.
    StorageNotice(Engine& engine, ContentLibrary& content);
    ~StorageNotice() override;
    StorageNotice(const StorageNotice&) = delete;
    StorageNotice& operator=(const StorageNotice&) = delete;

    void EndOfFrame(double realSeconds) override;

private:
    Engine& engine_;
    ContentLibrary& content_;
    Ref<GameObject> shown_;
};

}  // namespace ry
