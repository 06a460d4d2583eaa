// The tests' fault seam: call counters and armed failures, installed into the file layer.
#include "fault_injection.h"

#include <array>
#include <cstddef>
#include <mutex>

namespace bk::fault {

namespace {

constexpr int kOps = static_cast<int>(Op::CreateFolder) + 1;

struct Armed {
    int failAt = 0;      // call number (since Reset) that fails; 0 for none
    bool sticky = false; // every later call fails too
};

struct State {
    std::array<int, kOps> calls{};
    std::array<Armed, kOps> armed{};
    int64_t writeRoom = -1; // bytes writes may still take; -1 for no limit
    int total = 0;          // calls of every kind
    int cutAfter = -1;      // calls of any kind done before every later one fails; -1 for none
};

std::mutex& TheLock() {
    static std::mutex lock;
    return lock;
}

State& TheState() {
    static State state;
    return state;
}

bool Fails(State& state, Op op) {
    const auto index = static_cast<size_t>(op);
    const int call = ++state.calls[index];
    if (++state.total > state.cutAfter && state.cutAfter >= 0) {
        return true;
    }
    const Armed& armed = state.armed[index];
    return armed.failAt != 0 && (call == armed.failAt || (armed.sticky && call > armed.failAt));
}

bool IsDiskFull(Op op) {
    return op == Op::Write || op == Op::Commit;
}

bool HitHook(Op op) {
    bool fails = false;
    {
        const std::lock_guard<std::mutex> guard(TheLock());
        fails = Fails(TheState(), op);
    }
    if (fails) {
        detail::SetInjectedError(IsDiskFull(op));
    }
    return fails;
}

int32_t WriteAllowanceHook(int32_t count) {
    int32_t allowed = count;
    {
        const std::lock_guard<std::mutex> guard(TheLock());
        State& state = TheState();
        if (Fails(state, Op::Write)) {
            allowed = 0;
        } else if (state.writeRoom >= 0 && count > 0) {
            allowed = state.writeRoom < count ? static_cast<int32_t>(state.writeRoom) : count;
            state.writeRoom -= allowed;
        }
    }
    if (allowed < count) {
        detail::SetInjectedError(true);
    }
    return allowed;
}

constexpr Hooks kHooks{HitHook, WriteAllowanceHook};

// Every entry point installs the hooks: a test that never touches the seam runs without them.
State& Installed() {
    InstallHooks(&kHooks);
    return TheState();
}

void Arm(Op op, int nth, bool sticky) {
    const std::lock_guard<std::mutex> guard(TheLock());
    State& state = Installed();
    const auto index = static_cast<size_t>(op);
    state.armed[index] = {state.calls[index] + (nth < 1 ? 1 : nth), sticky};
}

} // namespace

void FailNth(Op op, int nth) {
    Arm(op, nth, false);
}
void FailFrom(Op op, int nth) {
    Arm(op, nth, true);
}

void LimitWrittenBytes(int64_t bytes) {
    const std::lock_guard<std::mutex> guard(TheLock());
    Installed().writeRoom = bytes < 0 ? 0 : bytes;
}

void CutAfter(int n) {
    const std::lock_guard<std::mutex> guard(TheLock());
    State& state = Installed();
    state.cutAfter = state.total + (n < 0 ? 0 : n);
}

int AllCalls() {
    const std::lock_guard<std::mutex> guard(TheLock());
    return Installed().total;
}

void Reset() {
    const std::lock_guard<std::mutex> guard(TheLock());
    Installed() = State{};
}

void Unwatch() {
    InstallHooks(nullptr);
}

int Calls(Op op) {
    const std::lock_guard<std::mutex> guard(TheLock());
    return Installed().calls[static_cast<size_t>(op)];
}

} // namespace bk::fault
