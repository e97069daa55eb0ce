// The keep-alive's interval and method.
#include <gtest/gtest.h>

#include "keepalive_plan.h"

namespace {

TEST(KeepAlivePlan, HalfTheSessionTimeoutSixtySecondsWhenAbsent) {
  EXPECT_EQ(lumora_rtsp::KeepAlivePlan(60, true, 0).IntervalMs(), 30000);
  EXPECT_EQ(lumora_rtsp::KeepAlivePlan(8, true, 0).IntervalMs(), 4000);
  EXPECT_EQ(lumora_rtsp::KeepAlivePlan(0, true, 0).IntervalMs(), 30000);
  EXPECT_EQ(lumora_rtsp::KeepAlivePlan(1, true, 0).IntervalMs(), 1000);
  // A 10 s time-out gives 5000 ms, counted from the start at 1000, so the first is due at 6000.
  lumora_rtsp::KeepAlivePlan plan(10, true, 1000);
  EXPECT_FALSE(plan.Due(5999));
  EXPECT_TRUE(plan.Due(6000));
  // The next interval runs from the actual sending at 6100, not from the due time 6000, hence
  // 11100.
  plan.Sent(6100);
  EXPECT_FALSE(plan.Due(11099));
  EXPECT_TRUE(plan.Due(11100));
}

TEST(KeepAlivePlan, OptionsWhenGetParameterUnlistedOrRefused) {
  EXPECT_FALSE(lumora_rtsp::KeepAlivePlan(60, false, 0).UsesGetParameter());
  lumora_rtsp::KeepAlivePlan plan(60, true, 0);
  EXPECT_TRUE(plan.UsesGetParameter());
  plan.Answered(true, 200);
  EXPECT_TRUE(plan.UsesGetParameter());
  plan.Answered(false, 405);  // an OPTIONS answer changes nothing
  EXPECT_TRUE(plan.UsesGetParameter());
  // The first argument says that the answer was to GET_PARAMETER; a refusal of that request turns
  // the plan to OPTIONS.
  plan.Answered(true, 501);
  EXPECT_FALSE(plan.UsesGetParameter());
}

}  // namespace
