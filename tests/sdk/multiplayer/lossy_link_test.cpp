/*
 * Checks what the room protocol promises when datagrams are lost, delayed and overtaken: events
 * arrive once and in order, and clients agree on the server's clock. Both tests give each client a
 * link of its own to one server and pump everything on real time. The links' faults are seeded,
 * but how datagrams fall into pump rounds still varies, so the checks use bounds and not exact
 * counts of faults.
 */
#include "sdk/multiplayer/Room_link.h"

using namespace kv::sdk;

namespace {

// Picks the events of one code and returns the first value of each, in arrival order. The tests
// compare this with the list sent, so a loss, a repeat and a swap all show up as a difference. The
// first value has to be a 32-bit integer.
std::vector<std::int32_t> Numbers(const std::vector<EventData>& events, std::uint8_t code)
{
    std::vector<std::int32_t> out;
    for (auto& e : events)
        if (e.Code == code) out.push_back(std::get<std::int32_t>(e.CustomData.at(0)));
    return out;
}

}  // namespace

TEST_F(Room_link, EventsArriveInOrderAndExactlyOnceOverALossyReorderingLink)
{
    auto& server = Server();
    // Jitter well beyond the spacing of the datagrams: they overtake each other.
    Link_faults faults{0.10, 0.005, 0.030, 7};
    auto& annLink = Link(server, faults);
    // Another seed, so that the two links don't drop datagrams in the same pattern.
    faults.seed = 8;
    auto& boLink = Link(server, faults);
    auto& ann = Connected("Ann", annLink.port());
    auto& bo = Connected("Bo", boLink.port());
    ann->CreateRoom("r");
    ASSERT_TRUE(Until([&] { return ann->InRoom(); }, 5));
    bo->JoinRoom("r");
    // Waits for both views of the room, so that neither side starts sending while the other is
    // still unknown to it.
    ASSERT_TRUE(Until([&] { return bo->InRoom() && ann->CurrentRoom()->PlayerCount() == 2; }, 5));

    constexpr int Count = 150;
    std::vector<std::int32_t> sent;
    for (std::int32_t i = 0; i < Count; ++i) {
        ann->RaiseEvent(2, {i});                                           // to Bo
        bo->RaiseEvent(10, {i}, RaiseEventOptions{ReceiverGroup::All});   // to both, Bo too
        sent.push_back(i);
        // One round for each pair spreads the events over many datagrams; sent in one burst they
        // could share a few and hardly be reordered.
        Pump();
    }
    ASSERT_TRUE(Until([&] {
        // At least Count and not exactly, so that a duplicate ends the wait and is caught by the
        // comparisons below.
        return Numbers(bo.heard->events, 2).size() >= Count && Numbers(ann.heard->events, 10).size() >= Count &&
               Numbers(bo.heard->events, 10).size() >= Count;
    }, 20));
    For(0.3);  // room for a duplicate to show up
    EXPECT_EQ(Numbers(bo.heard->events, 2), sent);
    EXPECT_EQ(Numbers(ann.heard->events, 10), sent);
    EXPECT_EQ(Numbers(bo.heard->events, 10), sent);
    EXPECT_TRUE(Numbers(ann.heard->events, 2).empty()) << "to the others: not back to the sender";
    for (auto& e : bo.heard->events)
        if (e.Code == 2) {
            EXPECT_EQ(e.Sender, ann->LocalPlayer()->ActorNumber);
        }
    EXPECT_GT(annLink.lost() + boLink.lost(), 10) << "the link should really have lost datagrams";
    EXPECT_GT(annLink.reordered() + boLink.reordered(), 10) << "and put some out of order";
}

TEST_F(Room_link, ClientsAgreeOnTheServiceClockThroughDelayJitterAndLoss)
{
    struct Case {
        const char* what;
        Link_faults faults;
        // Each way takes 60 to 90 ms in the second case, about 150 ms for both on average. Taking
        // half the round trip as the way back is wrong by half the difference between the ways, at
        // worst (90 - 60) / 2 = 15 ms.
        double within;  // seconds, against the server's clock and between the two clients
    } cases[] = {
        {"loopback", {0, 0, 0, 1}, 0.005},
        {"150 ms round trip, 30 ms jitter, 5% loss", {0.05, 0.060, 0.030, 3}, 0.015},
    };
    for (auto& c : cases) {
        auto& server = Server();
        auto& annLink = Link(server, c.faults);
        // Gives Bo's link other faults than Ann's. The case is held by plain reference so that
        // this can be changed.
        c.faults.seed += 100;
        auto& boLink = Link(server, c.faults);
        auto& ann = Connected("Ann", annLink.port());
        auto& bo = Connected("Bo", boLink.port());
        // The first burst of samples, and a few of the steady ones after it.
        For(1.5);
        double worstServer = 0, worstApart = 0, lastAnn = 0;
        bool backwards = false;
        for (double end = SteadySeconds() + 1; SteadySeconds() < end;) {
            Pump();
            // Read after the pump and right before the clients' clocks, so that the time spent
            // pumping doesn't count as error.
            double truth = server.rooms().now();
            double a = ann->Time(), b = bo->Time();
            worstServer = std::max({worstServer, std::abs(a - truth), std::abs(b - truth)});
            worstApart = std::max(worstApart, std::abs(a - b));
            // An unchanged reading is allowed, since the clock may stand still while it waits for
            // a lower estimate to catch up.
            backwards = backwards || a < lastAnn;
            lastAnn = a;
        }
        EXPECT_LT(worstServer, c.within) << c.what;
        // Stricter than the check above implies: two clocks each within 15 ms of the server could
        // be 30 ms apart.
        EXPECT_LT(worstApart, c.within) << c.what;
        EXPECT_FALSE(backwards) << c.what;
        EXPECT_GT(ann->RoundTripTime(), 0) << c.what;
        // Ends this case's clients, links and server, so that the next one isn't pumping them as
        // well. The references taken above are dead from here.
        TearDown();
    }
}
