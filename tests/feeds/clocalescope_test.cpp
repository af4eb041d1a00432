#include "feeds/clocalescope.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <string>

#include "feeds/ctdrecord.h"
#include "feeds/depthline.h"
#include "feeds/winfrogsentence.h"

namespace {

// Builds a locale whose decimal separator is a comma in a scratch folder (no system-wide
// locale needs to be installed) and makes it the process's numeric locale, as the window
// toolkit does with the operator's locale at start-up.
class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/feeds-locale-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
        std::ofstream(m_dir + "/comma.def") << "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                                               "LC_NUMERIC\ndecimal_point \",\"\n"
                                               "thousands_sep \".\"\ngrouping 3;3\n"
                                               "END LC_NUMERIC\n";
        const std::string build = "localedef -c -i " + m_dir + "/comma.def -f ANSI_X3.4-1968 " +
                                  m_dir + "/xx_COMMA >/dev/null 2>&1";
        // localedef fails on the categories left undefined, yet writes the locale.
        std::system(build.c_str());
        setenv("LOCPATH", m_dir.c_str(), 1);
        if (std::setlocale(LC_NUMERIC, "xx_COMMA") == nullptr)
            GTEST_SKIP() << "no localedef";
    }
    void TearDown() override {
        std::setlocale(LC_NUMERIC, "C");
        unsetenv("LOCPATH");
        std::system(("rm -rf " + m_dir).c_str());
    }
    std::string m_dir;
};

TEST_F(CommaLocale, ScannersStillReadADecimalPoint) {
    double bar = 0;
    ASSERT_EQ(ScanDepthLine("*0001 101.97\r\n", bar), 1);
    EXPECT_EQ(bar, 101.97);

    float ctd[kCtdValues];
    ASSERT_EQ(ScanCtdRecord("15.5, 4.2914, 10.25, 0, 0, 0, 0", ctd), 7);
    EXPECT_EQ(ctd[1], 4.2914f);

    double lat = 0, lon = 0;
    ASSERT_EQ(ScanWinfrogSentence("$USBL1,123456,4512.75,N,00330.5,W,1,2,3,4,5,6\r\n", lat, lon),
              1);
    EXPECT_EQ(lat, 45.212501525878906);

    // The checks read bytes: a comma is no decimal separator to them, whatever the locale
    // says, and a good record converts as under the C locale.
    const char* why = nullptr;
    EXPECT_EQ(ScanDepthLine("*0001 101,97\r\n", bar, &why), -1);
    EXPECT_EQ(bar, 101.97);
    double salinity = 0;
    EXPECT_EQ(ConvertCtdRecord("15,5, 4.2914, 10.25, 0, 0, 0, 0\n", ctd, salinity, &why), -1);
    ASSERT_EQ(ConvertCtdRecord("15.0, 4.2914, 0.0, 1, 2, 3, 4\n", ctd, salinity), 1);
    EXPECT_EQ(ctd[1], 4.2914f);
    EXPECT_NEAR(salinity, 35.0, 5e-5);
    EXPECT_EQ(ScanWinfrogSentence("$USBL1,123456,4512,75,N,00330.5,W,1,2,3,4,5,6\r\n", lat, lon),
              0);

    // The process's own locale is left as it was.
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
}

}  // namespace
