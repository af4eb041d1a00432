// One headless application for the whole test executable: Qt allows one per process, and
// every widget test needs it.
#include <gtest/gtest.h>

#include <memory>

#include "platform/application.h"

namespace {

int s_argc = 1;
char s_name[] = "tarvel_platform_tests";
char* s_argv[] = {s_name, nullptr};

class CQtEnvironment : public ::testing::Environment {
public:
    void SetUp() override { m_pApp = std::make_unique<CApplication>(s_argc, s_argv, true); }
    void TearDown() override { m_pApp.reset(); }

private:
    std::unique_ptr<CApplication> m_pApp;
};

[[maybe_unused]] const auto* const s_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new CQtEnvironment);

}  // namespace
