/*
 * Compares, at the end of a frame, whether the store is full with whether a notice is up, and acts
 * only when the two disagree, so a lasting shortage builds the canvas once.
 */
#include "content/StorageNotice.h"

#include "content/UiBuilder.h"
#include "platform/content/Content.h"
#include "platform/engine/Engine.h"
#include "platform/store/PreferenceStore.h"

namespace ry {

StorageNotice::StorageNotice(Engine& engine, ContentLibrary& content)
    : engine_(engine), content_(content) {
    engine_.AddSystem(*this);
}

StorageNotice::~StorageNotice() {
    engine_.RemoveSystem(*this);
}

void StorageNotice::EndOfFrame(double) {
    // Without a store this counts as not full, which also takes down a notice that is still up.
    const bool full = engine_.hasStore() && engine_.prefs().StorageFull();
    if (full && !shown_) {
        const ContentNode file = content_.Get(kNoticeFile);
        const ContentNode canvases = file["canvases"];
        if (canvases.Size() != 1) canvases.Fail("expected the one canvas of the notice");
        // Nothing on it is pressed, and it lets every press through to what is under it.
        GameObject* canvas =
            UiBuilder(engine_, file).Canvas(nullptr, canvases[0], UiOperations("notice"));
        engine_.DontDestroyOnLoad(canvas);
        shown_ = canvas;
    } else if (!full && shown_) {
        engine_.Destroy(shown_.get());
        shown_ = nullptr;
    }
}

}  // namespace ry
