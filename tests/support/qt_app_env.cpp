// One QApplication for each widget test program: widgets, fonts and painting need it.
// Registered as a test environment from a static initializer, so every test
// file of the program can rely on it without creating another.
#include <QApplication>
#include <gtest/gtest.h>

namespace {

class CQtAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (QCoreApplication::instance())
            return;
        static int s_nArgc = 1;
        static char s_szArg0[] = "kvpc-test";
        static char* s_pArgv[] = {s_szArg0, nullptr};
        new QApplication(s_nArgc, s_pArgv);  // lives until the program ends
    }
};

::testing::Environment* const g_pQtApp = ::testing::AddGlobalTestEnvironment(new CQtAppEnvironment);

}  // namespace
