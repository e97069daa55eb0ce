// The delivery schedule alone, with the time passed in: a long queue shortens the next
// picture's wait, a short one restarts a schedule that is more than an eighth of a duration off,
// all in unsigned 32-bit milliseconds.
#include <gtest/gtest.h>

#include "qmx/decoder/qmx_delivery_schedule.h"

namespace {

TEST(DeliverySchedule, ALongQueueShortensTheWait) {
  struct Case {
    LONG queued;
    DWORD due;  // after the previous due time of 1000, for 33 ms pictures
  } cases[] = {
      {45, 1003}, {41, 1003}, {40, 1023}, {31, 1023}, {30, 1026}, {26, 1026},
      {25, 1029}, {22, 1029}, {21, 1029}, {20, 1033}, {0, 1033},
  };
  for (const Case& c : cases) {
    CQmxDeliverySchedule schedule;
    schedule.Start(1000);
    schedule.Advance(1000, 33, c.queued);
    EXPECT_EQ(schedule.Due(), c.due) << c.queued << " queued";
    EXPECT_EQ(schedule.Base(), 1000u) << c.queued << " queued";
  }
}

TEST(DeliverySchedule, AShortQueueRestartsAScheduleThatIsOff) {
  struct Case {
    DWORD now;
    DWORD base, due;
  } cases[] = {
      {1004, 1000, 1033},  // 4 ms late: within 33 / 8
      {1005, 1005, 1038},  // 5 ms late: from now
      {996, 1000, 1033},   // 4 ms early
      {990, 990, 1023},    // 10 ms early: from now
  };
  for (const Case& c : cases) {
    CQmxDeliverySchedule schedule;
    schedule.Start(1000);
    schedule.Advance(c.now, 33, 5);
    EXPECT_EQ(schedule.Base(), c.base) << "now " << c.now;
    EXPECT_EQ(schedule.Due(), c.due) << "now " << c.now;
  }
  // A long queue never restarts: it catches up.
  CQmxDeliverySchedule schedule;
  schedule.Start(1000);
  schedule.Advance(5000, 33, 22);
  EXPECT_EQ(schedule.Due(), 1029u);
}

TEST(DeliverySchedule, PicturesFollowOneAnotherByTheirDurations) {
  CQmxDeliverySchedule schedule;
  schedule.Start(0);
  EXPECT_TRUE(schedule.IsDue(0));
  DWORD now = 0;
  for (int picture = 1; picture <= 5; ++picture) {
    schedule.Advance(now, 40, 3);
    EXPECT_EQ(schedule.Due(), 40u * picture);
    EXPECT_FALSE(schedule.IsDue(schedule.Due() - 1));
    now = schedule.Due() + 2;  // delivered 2 ms late each time: not off
    EXPECT_TRUE(schedule.IsDue(now));
  }
}

TEST(DeliverySchedule, CountsInUnsigned32BitMilliseconds) {
  CQmxDeliverySchedule schedule;
  schedule.Start(0xFFFFFFF0u);
  schedule.Advance(0xFFFFFFF0u, 33, 0);
  EXPECT_EQ(schedule.Due(), 0x11u);
  EXPECT_FALSE(schedule.IsDue(0x10u));
  EXPECT_TRUE(schedule.IsDue(0x11u));
  // |now - base| is taken on the signed difference: 8 ms after a wrap is 8 ms.
  CQmxDeliverySchedule late;
  late.Start(0xFFFFFFFCu);
  late.Advance(4, 33, 0);
  EXPECT_EQ(late.Base(), 4u);
  EXPECT_EQ(late.Due(), 37u);
}

}  // namespace
