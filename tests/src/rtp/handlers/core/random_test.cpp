// The random suffix of the timer names: Knuth's subtractive generator against a worked copy of
// it in Python, the named mutex taken and given back once per draw (another thread draws at
// once), and timer names that never meet even when two generators draw the same values.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <vector>
#include <sstream>
#include <thread>

#include "rtp/handlers/core/rph_random.h"

namespace {

TEST(RphRandom, SubtractiveGeneratorMatchesTheWorkedValues) {
  std::ifstream in(std::string(LUMORA_RPH_CORE_FIXTURES) + "/subtractive.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  int seeds = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    long seed = 0;
    fields >> seed;
    SubtractiveRandom generator;
    generator.Seed(static_cast<LONG>(seed));
    long expected = 0;
    int draw = 0;
    while (fields >> expected) {
      EXPECT_NEAR(generator.Next(), expected / 1e9, 1e-12) << "seed " << seed << " draw " << draw;
      ++draw;
    }
    EXPECT_EQ(draw, 60);
    ++seeds;
  }
  EXPECT_EQ(seeds, 4);
}

// Threads that stay alive draw at once from one source: a mutex still owned by the thread that
// made it would keep the others waiting their 1000 ms, and they would draw 0.
TEST(RphRandom, DrawsFromManyThreadsAtOnceAllSucceedAndDiffer) {
  CRphRandomSource source("rph_random_test_mutex");
  constexpr int kThreads = 6;
  constexpr int kDraws = 150;
  std::vector<std::vector<DWORD>> values(kThreads);
  HANDLE finish = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE done[kThreads];
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    done[t] = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    threads.emplace_back([&, t] {
      for (int i = 0; i < kDraws; ++i) values[t].push_back(source.GetRandomValue());
      SetEvent(done[t]);
      WaitForSingleObject(finish, INFINITE);
    });
  }
  for (HANDLE event : done) WaitForSingleObject(event, INFINITE);
  SetEvent(finish);
  for (std::thread& thread : threads) thread.join();
  std::set<DWORD> distinct;
  for (const auto& drawn : values) {
    for (DWORD value : drawn) {
      EXPECT_NE(value, 0u);
      distinct.insert(value);
    }
  }
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads * kDraws));
  for (HANDLE event : done) CloseHandle(event);
  CloseHandle(finish);
}

TEST(RphRandom, TimerNamesNeverMeetEvenWhenTwoSourcesDrawAlike) {
  // Two families seeded in the same second draw the same values.
  CRphRandomSource one("rph_random_test_one");
  CRphRandomSource two("rph_random_test_two");
  HANDLE a = CreateRphReorderTimer(one);
  HANDLE b = CreateRphReorderTimer(two);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  LARGE_INTEGER due;
  due.QuadPart = -10000;  // 1 ms
  ASSERT_TRUE(SetWaitableTimer(a, &due, 0, nullptr, nullptr, FALSE));
  EXPECT_EQ(WaitForSingleObject(b, 100), static_cast<DWORD>(WAIT_TIMEOUT)) << "arming one does not fire the other";
  EXPECT_EQ(WaitForSingleObject(a, 5000), WAIT_OBJECT_0);
  CloseHandle(a);
  CloseHandle(b);
}

}  // namespace
