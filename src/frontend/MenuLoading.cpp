#include "frontend/MenuLoading.h"

namespace ry {

void MenuLoading::Start() {}
Routine MenuLoading::LoadScene() {
    co_return;
}

}  // namespace ry
