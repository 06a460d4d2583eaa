// The file layer's fault seam: the hooks a test installed, none in the shipped program.
#include "platform/fault_seam.h"

#include <atomic>

namespace bk::fault {

namespace {
std::atomic<const Hooks*> installed{nullptr};
} // namespace

void InstallHooks(const Hooks* hooks) {
    installed.store(hooks, std::memory_order_release);
}

const Hooks* detail::InstalledHooks() {
    return installed.load(std::memory_order_acquire);
}

} // namespace bk::fault
