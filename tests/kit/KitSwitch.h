// The precondition of a test that runs in a process of its own with a load-time switch set: it
// fails, naming the variable, when its entry does not set it (see cmake/ArborixTesting.cmake).
#ifndef KitSwitch_H
#define KitSwitch_H

#include <gtest/gtest.h>

#include <cstdlib>

#define ASSERT_SWITCH_SET(name) \
  ASSERT_NE(std::getenv(name), nullptr) << "runs from the own-process entry that sets " << (name)

#define ASSERT_SWITCH_UNSET(name) ASSERT_EQ(std::getenv(name), nullptr) << "runs where " << (name) << " is unset"

#endif
