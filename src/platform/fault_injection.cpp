// The file layer's fault seam: call counters and armed failures.
#include "platform/fault_injection.h"

#include <array>
#include <cstddef>

namespace bk::fault {

namespace {

// Counts Op's members, so CreateFolder must stay the enum's last member.
constexpr int kOps = static_cast<int>(Op::CreateFolder) + 1;

struct Armed {
    // An absolute call number, compared against calls.
    int failAt = 0;      // call number (since Reset) that fails; 0 for none
    bool sticky = false; // every later call fails too
};

struct State {
    std::array<int, kOps> calls{};
    std::array<Armed, kOps> armed{};
    int64_t writeRoom = -1; // bytes writes may still take; -1 for no limit
};

// Created on first use and shared by every caller.
State& TheState() {
    static State state;
    return state;
}

void Arm(Op op, int nth, bool sticky) {
    State& state = TheState();
    const auto index = static_cast<size_t>(op);
    // nth counts from the calls already seen: after 3 calls, FailNth(op, 2) sets failAt 5. An nth
    // below 1 is taken as 1, the next call.
    state.armed[index] = {state.calls[index] + (nth < 1 ? 1 : nth), sticky};
}

bool Fails(State& state, Op op) {
    const auto index = static_cast<size_t>(op);
    // The count rises before the check, so failed calls are counted as well.
    const int call = ++state.calls[index];
    const Armed& armed = state.armed[index];
    return armed.failAt != 0 && (call == armed.failAt || (armed.sticky && call > armed.failAt));
}

bool IsDiskFull(Op op) {
    return op == Op::Write || op == Op::Commit;
}

} // namespace

void FailNth(Op op, int nth) {
    Arm(op, nth, false);
}
void FailFrom(Op op, int nth) {
    Arm(op, nth, true);
}

void LimitWrittenBytes(int64_t bytes) {
    // A negative limit is taken as 0, so every later write is short from the start; only Reset
    // brings back -1, no limit.
    TheState().writeRoom = bytes < 0 ? 0 : bytes;
}

void Reset() {
    TheState() = State{};
}

int Calls(Op op) {
    return TheState().calls[static_cast<size_t>(op)];
}

bool Hit(Op op) {
    State& state = TheState();
    if (!Fails(state, op)) {
        return false;
    }
    detail::SetInjectedError(IsDiskFull(op));
    return true;
}

int32_t WriteAllowance(int32_t count) {
    State& state = TheState();
    // An armed write failure comes before the byte limit and takes no room.
    if (Fails(state, Op::Write)) {
        detail::SetInjectedError(true);
        return 0;
    }
    if (state.writeRoom < 0 || count <= 0) {
        return count;
    }
    // With room 10, a write of 16 is allowed 10 and leaves room 0 with disk full set; the next
    // write of 16 is allowed 0.
    const int32_t allowed = state.writeRoom < count ? static_cast<int32_t>(state.writeRoom) : count;
    state.writeRoom -= allowed;
    if (allowed < count) {
        detail::SetInjectedError(true);
    }
    return allowed;
}

} // namespace bk::fault
