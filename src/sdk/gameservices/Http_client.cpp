/*
 * Turns the game's calls into jobs for the worker thread, whose results return as completions that
 * Pump() runs on the main thread. A service call works on copies of the connection and of the
 * sign-in data it needs, taken when it is posted, while signed_in_, credentials_ and the lists are
 * touched on the main thread only. Sign-ins and reports can bring back renewed credentials, which
 * Keep() stores in memory and on disk. A report that finds the service busy waits in retries_
 * until Pump() sends it again.
 */
#include "sdk/gameservices/Http_client.h"

namespace gameservices {

Http_client::Http_client(Client_configuration configuration)
    : connection_(configuration),
      report_retries_(configuration.report_retries),
      report_retry_seconds_(configuration.report_retry_seconds),
      file_(Credentials_file::Path(configuration.data_folder))
{
    // A kept sign-in gives the player's name from the start, but signed_in_ stays false until
    // Authenticate() succeeds.
    if (auto kept = Credentials_file::Load(file_)) credentials_ = *kept;
}

void Http_client::Keep(const Credentials& credentials)
{
    // A report hands its credentials back even when nothing was renewed; unchanged ones end here
    // without a disk write.
    if (credentials.player_id == credentials_.player_id && credentials.device_key == credentials_.device_key &&
        credentials.token == credentials_.token && credentials.name == credentials_.name)
        return;
    // Memory changes first, so calls posted from now on use the new sign-in while the file is
    // still to be written.
    credentials_ = credentials;
    // Written by the worker, in turn with the calls, so that no frame waits on the disk.
    worker_.Post([this, file = file_, credentials] {
        const bool saved = Credentials_file::Save(file, credentials);
        return Worker::Completion([this, saved] {
            if (!saved) Debug("the sign-in could not be kept in the data folder");
        });
    });
}

void Http_client::Authenticate(std::function<void(bool)> done)
{
    // A second tap while the first sign-in is on its way waits for the same answer.
    waiting_for_sign_in_.push_back(std::move(done));
    // Only the first waiting callback posts a job. An empty callback is queued too, so it also
    // starts a sign-in, and is skipped at delivery.
    if (waiting_for_sign_in_.size() > 1) return;
    worker_.Post([this, connection = connection_, credentials = credentials_] {
        Sign_in_outcome outcome = connection.Sign_in(credentials);
        return Worker::Completion([this, outcome] {
            // Kept before the callbacks run, so they already see the new Player_name(). After a
            // failure the old credentials stay for the next attempt.
            if (outcome.ok) Keep(outcome.credentials);
            signed_in_ = outcome.ok;
            Debug(outcome.ok ? "signed in as " + credentials_.name : "sign-in failed: " + outcome.error);
            // The list is emptied before the callbacks run, so one that calls Authenticate() again
            // starts a new sign-in instead of joining the finished one.
            auto waiting = std::move(waiting_for_sign_in_);
            waiting_for_sign_in_.clear();
            for (auto& callback : waiting)
                if (callback) callback(outcome.ok);
        });
    });
}

void Http_client::Sign_out()
{
    // A token kept from an earlier run counts too: it is forgotten and ended at the service even
    // if this run never signed in.
    if (!signed_in_ && credentials_.token.empty()) return;
    signed_in_ = false;
    // Copied before it is cleared, since the service needs it to end the session. The player id
    // and device key stay, so a later sign-in can return to the same account.
    const std::string token = credentials_.token;
    Credentials forgotten = credentials_;
    forgotten.token.clear();
    Keep(forgotten);
    Debug("signed out");
    worker_.Post([connection = connection_, token] {
        connection.Sign_out(token);
        return Worker::Completion();
    });
}

void Http_client::Report_score(std::int64_t score, const std::string& leaderboard, kv::Files::Bytes log,
                               std::function<void(bool)> done)
{
    if (!signed_in_ || leaderboard.empty()) {
        Debug("score " + std::to_string(score) + " not reported: " + (signed_in_ ? "no leaderboard" : "signed out"));
        // A job that does nothing carries the refusal through the worker, so the callback still
        // comes from Pump() and not from inside this call.
        worker_.Post([done = std::move(done)] {
            return Worker::Completion([done] {
                if (done) done(false);
            });
        });
        return;
    }
    Send({score, leaderboard, std::move(log), std::move(done)});
}

// Posts one attempt, the first from Report_score() and later ones from Pump(). The sign-in is
// copied anew each time, so a retry uses the newest token.
void Http_client::Send(Report_call call)
{
    worker_.Post([this, connection = connection_, credentials = credentials_, call = std::move(call)] {
        Report_outcome outcome = connection.Report(credentials, call.leaderboard, call.score, call.log);
        return Worker::Completion([this, outcome, call]() mutable {
            // Only a renewed sign-in is kept; a sign-out meanwhile stands.
            if (signed_in_ && !outcome.credentials.token.empty()) Keep(outcome.credentials);
            const std::string score = "score " + std::to_string(call.score);
            if (outcome.busy && signed_in_ && call.retries < report_retries_) {
                // The wait doubles: with the default 5 seconds and 3 retries it is 5, 10 and 20
                // seconds, and a fourth busy answer ends the report as failed. The increment
                // raises the count for the next round.
                const float wait = report_retry_seconds_ * static_cast<float>(1 << call.retries++);
                Debug(score + " sent again in " + std::to_string(static_cast<int>(wait)) + " s: " + outcome.error);
                const auto due = std::chrono::steady_clock::now() +
                                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<float>(wait));
                // The caller's callback travels with the call and stays silent until the final
                // result.
                retries_.push_back({due, std::move(call)});
                return;
            }
            Debug(outcome.ok ? score + " reported to " + call.leaderboard + ", best " + std::to_string(outcome.best) +
                                   ", place " + std::to_string(outcome.rank)
                             : score + " not reported: " + outcome.error);
            if (call.done) call.done(outcome.ok);
        });
    });
}

void Http_client::Pump()
{
    // Results come first, so a sign-in that changes here already counts for the retries below.
    worker_.Deliver();
    const auto now = std::chrono::steady_clock::now();
    // Retries not yet due move to a new list, which replaces the old one at the end. Send() only
    // posts a job and adds nothing to retries_, so the loop can walk the list while sending.
    std::vector<Retry> waiting;
    for (Retry& retry : retries_) {
        if (retry.due > now) {
            waiting.push_back(std::move(retry));
        } else if (signed_in_) {
            Send(std::move(retry.call));
        } else {
            Debug("score " + std::to_string(retry.call.score) + " not reported: signed out");
            if (retry.call.done) retry.call.done(false);
        }
    }
    retries_.swap(waiting);
}

void Http_client::Load_leaderboard(const std::string& leaderboard, int count,
                                   std::function<void(const Leaderboard_page&)> done)
{
    // Read here on the main thread, not in the job. When signed out the id is empty, which asks
    // for a page without an own place.
    const std::string player = signed_in_ ? credentials_.player_id : "";
    worker_.Post([connection = connection_, leaderboard, count, player, done = std::move(done)] {
        Leaderboard_page page = connection.Load(leaderboard, count, player);
        return Worker::Completion([page, done] {
            if (done) done(page);
        });
    });
}

void Http_client::Download_entry_file(const std::string& leaderboard, const std::string& player_id, Entry_file file,
                                      std::function<void(const Download&)> done)
{
    // No credentials go along, so this works signed out as well, and a sign-out meanwhile does not
    // hold back the callback.
    worker_.Post([this, connection = connection_, leaderboard, player_id, file, done = std::move(done)] {
        Download download = connection.Fetch(leaderboard, player_id, file);
        return Worker::Completion([this, download = std::move(download), leaderboard, player_id, file, done] {
            if (!download.ok)
                Debug(std::string(file == Entry_file::Ghost ? "ghost" : "log") + " of " + player_id + " on " + leaderboard +
                      " not downloaded: " + download.error);
            if (done) done(download);
        });
    });
}

}  // namespace gameservices
