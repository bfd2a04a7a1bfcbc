// The outbox keeps messages in the preference database until their sender removes or refuses
// them, in the order they were added, and never loses the newest when it is full.
#include "engine/storage/Outbox.h"

#include <gtest/gtest.h>

#include "engine/storage/PlayerPrefs.h"
#include "harness/TempFolder.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

// Opens a preference database in a fresh folder for each test, since that is where the outbox
// keeps its messages. The folder is a member, so it is removed after TearDown has closed the
// database.
class OutboxTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(PlayerPrefs::Open(dir.path())); }
    void TearDown() override {
        // The limit is static and outlasts the test that set it. Resetting it here also covers a
        // test that stopped at a failed ASSERT.
        Outbox::SetLimit(0);
        PlayerPrefs::Close();
    }
    // Flattens the outbox to "body:state" strings in the order All returns them, so one comparison
    // checks content, state and order together.
    static std::vector<std::string> Bodies() {
        std::vector<std::string> bodies;
        for (auto& m : Outbox::All())
            bodies.push_back(m.body + ":" + m.state);
        return bodies;
    }
    velto::test::TempFolder dir;
};

TEST_F(OutboxTest, MessagesWaitInOrderUntilRemovedOrRefused) {
    ASSERT_TRUE(Outbox::Add("k1", "svc", "one"));
    ASSERT_TRUE(Outbox::Add("k2", "svc", "two"));
    ASSERT_TRUE(Outbox::Add("k3", "svc", "three"));
    EXPECT_EQ(Outbox::CountWaiting(), 3u);

    auto first = Outbox::OldestWaiting("svc");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->body, "one");
    EXPECT_EQ(first->key, "k1");
    // Counting a try changes neither the state nor the place in the queue, so the same message is
    // offered again.
    ASSERT_TRUE(Outbox::CountTry(first->id));
    EXPECT_EQ(Outbox::OldestWaiting("svc")->tries, 1) << "a failed try keeps it first";

    // Refusing "one" takes it out of the waiting queue but keeps it stored. The next line
    // therefore finds "two" as the oldest and removes it, which leaves "one" refused and "three"
    // waiting.
    ASSERT_TRUE(Outbox::MarkRefused(first->id));
    ASSERT_TRUE(Outbox::Remove(Outbox::OldestWaiting("svc")->id));
    EXPECT_EQ(Outbox::OldestWaiting("svc")->body, "three");
    EXPECT_EQ(Bodies(), (std::vector<std::string>{"one:refused", "three:waiting"}));
    EXPECT_EQ(Outbox::CountWaiting(), 1u);
    EXPECT_EQ(Outbox::CountRefused(), 1u);
}

TEST_F(OutboxTest, EachDestinationSeesOnlyItsOwnMessages) {
    ASSERT_TRUE(Outbox::Add("a", "old-service", "for old"));
    ASSERT_TRUE(Outbox::Add("b", "new-service", "for new"));
    EXPECT_EQ(Outbox::OldestWaiting("new-service")->body, "for new");
    EXPECT_EQ(Outbox::OldestWaiting("old-service")->body, "for old");
    // A destination without messages gives an empty optional, so callers must test the result
    // before using it.
    EXPECT_FALSE(Outbox::OldestWaiting("other"));
}

TEST_F(OutboxTest, MessagesOutliveTheStoreAndTakePendingPreferencesWithThem) {
    PlayerPrefs::SetInt("unsaved-before", 1);
    // Five letters, a zero byte and four letters make the 10 bytes. The body must come back whole,
    // not cut at the zero.
    ASSERT_TRUE(Outbox::Add("k", "svc", std::string("bytes\0kept", 10)));
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    auto kept = Outbox::OldestWaiting("svc");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->body, std::string("bytes\0kept", 10));
    EXPECT_EQ(PlayerPrefs::GetInt("unsaved-before"), 1);
}

TEST_F(OutboxTest, TheSameKeyTwiceIsRefusedAndTheFirstKept) {
    velto::test::LogCapture log;
    ASSERT_TRUE(Outbox::Add("same", "svc", "first"));
    EXPECT_FALSE(Outbox::Add("same", "svc", "second"));
    // The second body must not overwrite the first, so a sender cannot change a stored message by
    // adding under its key again.
    EXPECT_EQ(Bodies(), (std::vector<std::string>{"first:waiting"}));
    EXPECT_TRUE(log.Contains("[Outbox]"));
}

TEST_F(OutboxTest, AFullOutboxGivesUpTheOldestWaitingNeverTheNewestNorARefusedOne) {
    velto::test::LogCapture log;
    Outbox::SetLimit(3);
    ASSERT_TRUE(Outbox::Add("r", "svc", "refused"));
    // Done while "r" is the sole message, so OldestWaiting is sure to return it.
    ASSERT_TRUE(Outbox::MarkRefused(Outbox::OldestWaiting("svc")->id));
    for (const char* body : {"1", "2", "3", "4", "5"})
        ASSERT_TRUE(Outbox::Add(std::string("k") + body, "svc", body));
    // The limit of 3 counts waiting messages alone. "1", "2" and "3" fit, adding "4" drops "1" and
    // adding "5" drops "2". The refused message is not counted, so four entries remain.
    EXPECT_EQ(Bodies(),
              (std::vector<std::string>{"refused:refused", "3:waiting", "4:waiting", "5:waiting"}));
    EXPECT_TRUE(log.Contains("[Outbox] full at 3 messages"));
}

}  // namespace
}  // namespace engine
