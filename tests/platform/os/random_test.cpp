/*
 * Pins os::rand to fixed values for given seeds, checks that a seed set on one thread does not
 * reach another, and holds a thousand draws between 0 and RAND_MAX_MS.
 */
#include "platform/os/random.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Random, SequenceMatchesTheMicrosoftGenerator) {
    os::srand(100);
    const int expected[] = {365, 1216, 5415, 16704, 24504};
    for (int e : expected) EXPECT_EQ(os::rand(), e);
}

TEST(Random, EachThreadStartsFromSeedOne) {
    // A generator shared between threads would carry this seed into the new one.
    os::srand(12345);
    int first = -1;
    std::thread([&] { first = os::rand(); }).join();
    EXPECT_EQ(first, 41);
}

TEST(Random, ReseedingRepeatsTheSequence) {
    os::srand(7);
    int a = os::rand(), b = os::rand();
    os::srand(7);
    EXPECT_EQ(os::rand(), a);
    EXPECT_EQ(os::rand(), b);
    for (int i = 0; i < 1000; ++i) {
        int v = os::rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, os::RAND_MAX_MS);
    }
}

} // namespace
