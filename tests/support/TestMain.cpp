#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // LANGUAGE comes first in the programs' choice, so this holds under any locale.
    setenv("LANGUAGE", "cs", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
