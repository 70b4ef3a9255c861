#include <gtest/gtest.h>

#include "platform/key_state.h"
#include "platform/keys.h"

TEST(KeyState, ATapBetweenTwoPollsStillReadsAsPressedOnce) {
  KeyState keys;
  keys.Press(VK_SPACE);
  keys.Release(VK_SPACE);
  EXPECT_NE(keys.Poll(VK_SPACE), 0);
  EXPECT_EQ(keys.Poll(VK_SPACE), 0);
}
