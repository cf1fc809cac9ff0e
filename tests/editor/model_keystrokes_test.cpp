#include "Keystrokes.h"

#include <gtest/gtest.h>

TEST(Keystrokes, Placeholder) { EXPECT_EQ(keystrokeTable().size(), 79u); }
