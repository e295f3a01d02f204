#include "common/platform/IoStatus.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(IoStatus, MessageNamesStepPathAndReason) {
    const IoStatus failed = IoStatus::Failure(ENOSPC, "write", "2001/02/05.pla");
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.Reason(), "No space left on device");
    EXPECT_EQ(failed.Message(), "write 2001/02/05.pla: No space left on device");
    EXPECT_EQ(IoStatus::Failure(EINVAL, "lock", "").Message(), "lock: Invalid argument");

    const IoStatus fine = IoStatus::Success();
    EXPECT_TRUE(fine.ok());
    EXPECT_EQ(fine.Message(), "");
}

}  // namespace
