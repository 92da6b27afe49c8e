/*
 * Follows values through State, the bindings made from it and the subscriptions that watch them. A
 * write that changes the value calls the handlers with the old and new value, whether it came
 * through the state or a binding; an equal write calls none. The later tests cover handlers that
 * write to other states or cancel each other during delivery.
 */
#include <ReZerere/reactive/State.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace vellumark;

TEST(State, ReactsToChangesButNotToTheInitialValueOrEqualWrites)
{
    State<int> state(1);
    std::vector<std::pair<int, int>> seen;
    Subscription subscription
        = state.onChange([&](const int& was, const int& now) { seen.emplace_back(was, now); });
    state.set(1);
    state.set(2);
    state.set(2);
    state.set(5);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>> { { 1, 2 }, { 2, 5 } }));
    subscription.cancel();
    state.set(7);
    EXPECT_EQ(seen.size(), 2u);
}

TEST(State, ABindingReadsWritesAndReportsThroughTheState)
{
    State<std::optional<int>> state;
    Binding<std::optional<int>> binding = state.binding();
    int changes = 0;
    Subscription subscription = binding.onChange([&](const auto&, const auto&) { ++changes; });
    binding.set(4);
    EXPECT_EQ(state.get(), 4);
    state.set(std::nullopt);
    EXPECT_EQ(binding.get(), std::nullopt);
    // One change was written through the binding and one directly to the state; the binding's
    // handler sees both.
    EXPECT_EQ(changes, 2);
}

TEST(State, TwoReactionsKeepingValuesInStepSettleAfterOneRound)
{
    // Each side writes the other only when the write changes something.
    State<int> a(0);
    State<int> b(0);
    int reactions = 0;
    // Setting a to 3 runs this handler, which writes 3 to b. The handler of b then finds a already
    // at 3 and writes nothing, so the exchange ends after two reactions.
    Subscription ab = a.onChange([&](const int&, const int& now) {
        ++reactions;
        writeIfChanged(b.binding(), now);
    });
    Subscription ba = b.onChange([&](const int&, const int& now) {
        ++reactions;
        writeIfChanged(a.binding(), now);
    });
    a.set(3);
    EXPECT_EQ(b.get(), 3);
    EXPECT_EQ(reactions, 2);
}

TEST(State, AReactionMayCancelAnotherWhileChangesAreDelivered)
{
    State<int> state(0);
    Subscription second;
    int secondRuns = 0;
    // Captures second by reference, because it is assigned just below. This handler is registered
    // first and cancels the other before its turn in the same delivery.
    Subscription first = state.onChange([&](const int&, const int&) { second.cancel(); });
    second = state.onChange([&](const int&, const int&) { ++secondRuns; });
    state.set(1);
    EXPECT_EQ(secondRuns, 0);
}

TEST(Binding, AConstantBindingIgnoresWrites)
{
    Binding<int> binding = Binding<int>::constant(9);
    binding.set(3);
    EXPECT_EQ(binding.get(), 9);
    // The binding already reads 9, so nothing is written and the result is false.
    EXPECT_FALSE(writeIfChanged(binding, 9));
}
