#include "sim/sim_options.h"

#include <gtest/gtest.h>

TEST(SimOptions, Defaults)
{
    CSimOptions opt;
    QString strError;
    ASSERT_EQ(ParseSimOptions(QString(), opt, &strError), 1) << strError.toStdString();
    EXPECT_EQ(opt.nModelByte, 0x0A);
}
