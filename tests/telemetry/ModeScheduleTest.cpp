/*
 * Checks which mode a schedule gives for each stretch of a run. The first test feeds every spell's
 * mode back into a live server and then posts one login to see how it answers. The second reads a
 * flapping schedule on its own, passing in elapsed seconds instead of waiting for them.
 */
#include "EventLogServer.h"
#include "ModeSchedule.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

namespace {

// A result of -1 means no answer came at all, which cannot be mistaken for an HTTP status.
int postLogin(const EventLogServer& server) {
    httplib::Client client(server.baseUrl());
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    const auto answer = client.Post("/api/login", "uid=1", "application/x-www-form-urlencoded");
    return answer ? answer->status : -1;
}

// The program sets each spell's mode in turn: a server started in a failing mode keeps failing
// that way however long it runs, rather than going back to accepting.
TEST(ModeSchedule, AServerStartedInAFailingModeKeepsIt) {
    const std::pair<EventLogServer::Mode, int> cases[] = {
        {EventLogServer::Mode::Refuse, 500}, {EventLogServer::Mode::Garbage, 200}, {EventLogServer::Mode::Accept, 200}};
    for (const auto& [mode, status] : cases) {
        SCOPED_TRACE(EventLogServer::modeName(mode));
        EventLogServer server;
        server.setMode(mode);
        std::string error;
        ASSERT_TRUE(server.start({}, error)) << error;
        ModeSchedule schedule({.mode = mode});
        for (const double elapsed : {0.0, 0.2, 0.4, 60.0, 3600.0}) {
            const ModeSchedule::Spell spell = schedule.next(elapsed);
            EXPECT_FALSE(spell.away);
            EXPECT_FALSE(spell.announced);
            EXPECT_GT(spell.seconds, 0.0);
            server.setMode(spell.mode);
        }
        EXPECT_EQ(server.mode(), mode);
        EXPECT_EQ(postLogin(server), status);
        // Garbage and Accept both answer 200, so the status cannot tell them apart; the count can,
        // as the login is recorded under Accept alone.
        EXPECT_EQ(server.records().size(), mode == EventLogServer::Mode::Accept ? 1U : 0U);
    }
}

TEST(ModeSchedule, FlapsUntilToldToQuietDownThenAccepts) {
    ModeSchedule schedule({.mode = EventLogServer::Mode::Refuse, .flapSeconds = 2.0, .quietAfterSeconds = 100.0, .seed = 3});
    bool failed = false;
    bool away = false;
    // The last elapsed time is 199 × 0.5 = 99.5 s, just short of the quiet time.
    for (int i = 0; i < 200; ++i) {
        const ModeSchedule::Spell spell = schedule.next(static_cast<double>(i) * 0.5);
        EXPECT_TRUE(spell.announced);
        EXPECT_GE(spell.seconds, 1.0);
        EXPECT_LE(spell.seconds, 3.0);
        away |= spell.away;
        failed |= !spell.away && spell.mode != EventLogServer::Mode::Accept;
    }
    EXPECT_TRUE(failed);
    EXPECT_TRUE(away);
    // Exactly 100.0 already counts as quiet.
    const ModeSchedule::Spell quiet = schedule.next(100.0);
    EXPECT_FALSE(quiet.away);
    EXPECT_EQ(quiet.mode, EventLogServer::Mode::Accept);
}

}  // namespace
