// Every test program's main: its tests run in the tests' own environment,
// whatever the caller exported.
#include "test_environment.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    RunInTestEnvironment(argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
