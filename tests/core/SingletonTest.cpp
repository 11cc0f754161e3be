#include "core/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

// Counts constructions and destructions, and records what Exists says while the destructor runs.
class Counted : public Singleton<Counted> {
    friend class Singleton<Counted>;

public:
    static inline int constructed = 0;
    static inline int destroyed = 0;
    static inline int existsDuringDestructor = -1;
    static inline Counted* instanceDuringDestructor = nullptr;
    int value = 7;

private:
    Counted() { ++constructed; }
    ~Counted() {
        ++destroyed;
        existsDuringDestructor = Exists();
        instanceDuringDestructor = Instance();
    }
};

// Throws from its constructor while failNext is set.
class Fragile : public Singleton<Fragile> {
    friend class Singleton<Fragile>;

public:
    static inline bool failNext = true;
    static inline int attempts = 0;

private:
    Fragile() {
        ++attempts;
        if (failNext) {
            failNext = false;
            throw std::runtime_error("constructor failed");
        }
    }
    ~Fragile() = default;
};

// Its constructor waits until both racing threads have said they are about to ask, then yields for a while:
// long enough that the second asker is inside Instance before the first object is stored.
class Contested : public Singleton<Contested> {
    friend class Singleton<Contested>;

public:
    static inline std::atomic<int> constructed{0};
    static inline std::atomic<int> asking{0};

private:
    Contested() {
        ++constructed;
        while (asking.load() < 2) std::this_thread::yield();
        for (int i = 0; i < 500; ++i) std::this_thread::yield();
    }
    ~Contested() = default;
};

// Every case starts with both classes absent and the counters at zero, also when the cases share a process.
class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Counted::Release();
        Fragile::Release();
        Counted::constructed = 0;
        Counted::destroyed = 0;
        Counted::existsDuringDestructor = -1;
        Counted::instanceDuringDestructor = nullptr;
        Fragile::failNext = true;
        Fragile::attempts = 0;
    }
};

TEST_F(SingletonTest, ExistsNeverCreatesAndReleaseOnAbsentIsHarmless) {
    EXPECT_EQ(Counted::Exists(), 0);
    EXPECT_EQ(Counted::Exists(), 0);
    Counted::Release();
    Counted::Release();
    EXPECT_EQ(Counted::constructed, 0);
    EXPECT_EQ(Counted::destroyed, 0);
}

TEST_F(SingletonTest, InstanceCreatesOnceAndReleaseTwiceDestroysOnce) {
    Counted* first = Counted::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Counted::Instance(), first);
    EXPECT_EQ(Counted::Exists(), 1);
    EXPECT_EQ(Counted::constructed, 1);

    Counted::Release();
    Counted::Release();
    EXPECT_EQ(Counted::destroyed, 1);
    EXPECT_EQ(Counted::Exists(), 0);
}

TEST_F(SingletonTest, InstanceAfterReleaseIsAFreshObject) {
    Counted::Instance()->value = 99;
    Counted::Release();

    Counted* again = Counted::Instance();
    EXPECT_EQ(again->value, 7) << "nothing of the released object carries over";
    EXPECT_EQ(Counted::constructed, 2);
    Counted::Release();
}

TEST_F(SingletonTest, DestructorStillSeesItsOwnObject) {
    Counted* object = Counted::Instance();
    Counted::Release();
    EXPECT_EQ(Counted::existsDuringDestructor, 1);
    EXPECT_EQ(Counted::instanceDuringDestructor, object)
        << "Instance inside the destructor must not build another";
    EXPECT_EQ(Counted::constructed, 1);
    EXPECT_EQ(Counted::Exists(), 0);
}

TEST_F(SingletonTest, ThrowingConstructorLeavesTheClassAbsentAndTheNextInstanceTriesAgain) {
    EXPECT_THROW(Fragile::Instance(), std::runtime_error);
    EXPECT_EQ(Fragile::Exists(), 0);

    Fragile* built = Fragile::Instance();
    EXPECT_NE(built, nullptr);
    EXPECT_EQ(Fragile::attempts, 2);
    EXPECT_EQ(Fragile::Exists(), 1);
    Fragile::Release();
}

TEST(SingletonThreadsTest, TwoThreadsAskingFirstGetOneObject) {
    // Several rounds, each after a Release, so that a fresh first use is contested every time.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        Contested::constructed = 0;
        Contested::asking = 0;
        Contested* seen[2] = {};
        auto ask = [&seen](int who) {
            ++Contested::asking;
            seen[who] = Contested::Instance();
        };
        std::thread first(ask, 0);
        std::thread second(ask, 1);
        first.join();
        second.join();
        EXPECT_EQ(Contested::constructed.load(), 1);
        EXPECT_NE(seen[0], nullptr);
        EXPECT_EQ(seen[0], seen[1]);
        Contested::Release();
        EXPECT_EQ(Contested::Exists(), 0);
    }
}

}  // namespace
