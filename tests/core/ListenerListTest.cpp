// The listener list's one rule, as a table: the first listener of each case changes the list from inside its
// first call (adds, removes, walks again), and the calls of that walk and of the next are written down.
#include "core/ListenerList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace {

struct Listener {
    char name = '?';
    std::string* heard = nullptr;
    std::function<void()> onFirstCall;

    void Hear() {
        *heard += name;
        if (onFirstCall) std::exchange(onFirstCall, nullptr)();
    }
};

}  // namespace

TEST(ListenerListTest, ChangesDuringAWalkFollowOneRule) {
    struct Case {
        const char* what;
        // What a does on its first call, given the list and the four listeners a, b, c, d.
        std::function<void(CListenerList<Listener>&, Listener*)> change;
        const char* firstWalk;
        const char* nextWalk;
    };
    const auto walk = [](CListenerList<Listener>& list) { list.ForEach([](Listener& l) { l.Hear(); }); };
    const Case cases[] = {
        {"nothing changes", [](auto&, Listener*) {}, "abc", "abc"},
        {"a leaves", [](auto& list, Listener* l) { list.Remove(&l[0]); }, "abc", "bc"},
        {"a takes out c, not yet told", [](auto& list, Listener* l) { list.Remove(&l[2]); }, "ab", "ab"},
        {"a takes out all",
         [](auto& list, Listener* l) {
             for (int i = 0; i < 3; ++i) list.Remove(&l[i]);
         },
         "a", ""},
        {"a adds d: told from the next walk", [](auto& list, Listener* l) { list.Add(&l[3]); }, "abc",
         "abcd"},
        {"a adds b again: nothing changes", [](auto& list, Listener* l) { list.Add(&l[1]); }, "abc", "abc"},
        {"a adds null, takes out d that is not there",
         [](auto& list, Listener* l) {
             list.Add(nullptr);
             list.Remove(&l[3]);
         },
         "abc", "abc"},
        {"a takes b out and back: b comes last, from the next walk",
         [](auto& list, Listener* l) {
             list.Remove(&l[1]);
             list.Add(&l[1]);
         },
         "ac", "acb"},
        {"a leaves and comes back",
         [](auto& list, Listener* l) {
             list.Remove(&l[0]);
             list.Add(&l[0]);
         },
         "abc", "bca"},
        {"a takes c out and walks again inside its call",
         [&walk](auto& list, Listener* l) {
             list.Remove(&l[2]);
             walk(list);
         },
         "aabb", "ab"},
        {"a adds d and walks again inside its call: the inner walk tells d",
         [&walk](auto& list, Listener* l) {
             list.Add(&l[3]);
             walk(list);
         },
         "aabcdbc", "abcd"},
    };
    for (const Case& c : cases) {
        std::string heard;
        Listener listeners[4] = {{'a', &heard, {}}, {'b', &heard, {}}, {'c', &heard, {}}, {'d', &heard, {}}};
        CListenerList<Listener> list;
        for (int i = 0; i < 3; ++i) list.Add(&listeners[i]);
        listeners[0].onFirstCall = [&] { c.change(list, listeners); };
        walk(list);
        EXPECT_EQ(heard, c.firstWalk) << c.what << ": the walk under way";
        heard.clear();
        walk(list);
        EXPECT_EQ(heard, c.nextWalk) << c.what << ": the next walk";
        EXPECT_EQ(list.Empty(), heard.empty()) << c.what;
        for (const Listener& l : listeners)
            EXPECT_EQ(list.Has(&l), std::string(c.nextWalk).find(l.name) != std::string::npos)
                << c.what << ' ' << l.name;
    }
}

TEST(ListenerListTest, AListenerTakenOutIsEmptyAtOnceAndGoneAfterTheWalk) {
    std::string heard;
    Listener only{'a', &heard, {}};
    CListenerList<Listener> list;
    EXPECT_TRUE(list.Empty());
    list.Add(&only);
    only.onFirstCall = [&] {
        list.Remove(&only);
        EXPECT_TRUE(list.Empty()) << "inside the walk";
        EXPECT_FALSE(list.Has(&only)) << "inside the walk";
    };
    list.ForEach([](Listener& l) { l.Hear(); });
    EXPECT_TRUE(list.Empty());
    list.Add(&only);
    list.ForEach([](Listener& l) { l.Hear(); });
    EXPECT_EQ(heard, "aa");
}
