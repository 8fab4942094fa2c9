// Whether this process is a death test's child: the test program started again to run one death
// statement, which ends the process before any tear-down. Such a child works in the folders of the
// test program that started it (it inherits their variables), which removes them at its end.
#pragma once

#include <gtest/gtest.h>

inline bool IsDeathTestChild() { return !GTEST_FLAG_GET(internal_run_death_test).empty(); }
