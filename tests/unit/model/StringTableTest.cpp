/*
 * Checks lookups in the string table by id, including ids that do not exist, and the order of its
 * entries.
 */
#include "resources/StringTable.h"

#include <gtest/gtest.h>

TEST(StringTable, ReturnsTextsByIdAndEmptyForUnknownIds) {
    EXPECT_EQ(Resources::String(194), "Нет данных");
    EXPECT_EQ(Resources::String(197), "Таймаут при передаче данных (нет связи)");
    EXPECT_EQ(Resources::String(154), " (показанны только первые 10)");  // the program's own spelling
    EXPECT_EQ(Resources::String(-5), "");
    EXPECT_FALSE(Resources::HasString(99999));
}

TEST(StringTable, IdsAreUniqueAndSorted) {
    // Strictly ascending neighbours prove both order and uniqueness, as a repeated id would fail
    // too.
    for (int i = 1; i < Resources::StringCount(); ++i)
        EXPECT_LT(Resources::StringIdAt(i - 1), Resources::StringIdAt(i));
}
