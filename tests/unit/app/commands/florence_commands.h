// The commands over the fake system with 13 Florence's installation, both IDEs, and its backup
// folder: what the tests of the modern set-up start from.
#pragma once

#include "fake_system.h"

#include <gtest/gtest.h>

namespace bk::test {

class FlorenceCommands : public testing::Test {
protected:
    FlorenceCommands() : services(log), commands(services) {}

    Log log;
    FakeServices services;
    FakeCommands commands;
    SilentProgress progress;
    const TDelphiItem florence = Florence();
    const std::string backup = std::string(kFakeBackupRoot) + "BDS37.0\\";
};

} // namespace bk::test
