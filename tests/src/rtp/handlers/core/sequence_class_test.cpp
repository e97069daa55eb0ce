// The two forms of the sequence classification, worked by hand for the windows the handlers
// use (2 and 10), and the order of 16-bit sequence numbers across 65535 -> 0.
#include <gtest/gtest.h>

#include "rtp/handlers/core/rph_sequence.h"

namespace {

struct SequenceCase {
  LONG last;
  WORD current;
  LONG window;
  LONG expected;
};

TEST(RphSequence, VideoFormClassesNextRepeatBehindAheadAndBeyond) {
  const SequenceCase cases[] = {
      {kRphNoSequence, 4711, 2, kRphNext},  // the first packet of all
      {5, 6, 2, kRphNext},
      {6, 8, 2, kRphSkip},                  // one lost: beyond the direct window of 2
      {8, 8, 2, kRphInvalid},               // a repeat
      {8, 7, 2, kRphInvalid},               // just behind
      {8, 5, 2, kRphDisorder},              // far behind counts as disorder
      {65535, 0, 2, kRphNext},              // across the wrap
      {0, 65535, 2, kRphInvalid},           // just behind across the wrap
      {1, 65535, 10, kRphInvalid},
      {10, 12, 10, kRphDisorder},           // ahead within the reorder window
      {10, 19, 10, kRphDisorder},
      {10, 20, 10, kRphSkip},
      {100, 115, 10, kRphSkip},
      {65530, 3, 10, kRphDisorder},         // ahead across the wrap
      {65530, 65531, 10, kRphNext},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "last " << c.last << " current " << c.current << " window " << c.window);
    EXPECT_EQ(CompareVideoSequence(c.last, c.current, c.window), c.expected);
  }
}

TEST(RphSequence, AudioFormClassesNextRepeatBehindAheadAndBeyond) {
  const SequenceCase cases[] = {
      {kRphNoSequence, 9, 10, kRphNext},
      {10, 11, 10, kRphNext},
      {10, 10, 10, kRphInvalid},
      {10, 3, 10, kRphInvalid},     // behind within the window
      {3, 65533, 10, kRphInvalid},  // behind across the wrap
      {10, 12, 10, kRphDisorder},   // ahead by 2
      {10, 20, 10, kRphDisorder},   // ahead by the window
      {10, 21, 10, kRphSkip},
      {65530, 3, 10, kRphDisorder},
      {65530, 20, 10, kRphSkip},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "last " << c.last << " current " << c.current);
    EXPECT_EQ(CompareAudioSequence(c.last, c.current, c.window), c.expected);
  }
}

TEST(RphSequence, OrderFollowsWrapAroundArithmetic) {
  EXPECT_TRUE(SequenceBefore(65535, 0));
  EXPECT_TRUE(SequenceBefore(65530, 3));
  EXPECT_FALSE(SequenceBefore(3, 65530));
  EXPECT_TRUE(SequenceBefore(10, 12));
  EXPECT_FALSE(SequenceBefore(12, 12));
  EXPECT_EQ(NextSequence(65535), 0);
}

}  // namespace
