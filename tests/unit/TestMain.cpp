// Test entry point: takes the locale from the environment, as the program does, so the run under
// ru_RU.UTF-8 proves that no number conversion follows LC_NUMERIC.
#include <clocale>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
