#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "core/engines/message_digest.h"

class QObject;

namespace ostrel::gui {

// The digest of a large file, computed on a worker thread so that the window keeps working
// while the core streams the file in chunks. How far it got can be read at any time; the
// outcome is handed back to the UI thread. Destroying the run stops the worker after its current
// chunk and waits for it.
class FileDigestRun {
public:
    struct Outcome {
        std::optional<std::string> digest;  // lower-case hex; nullopt when cancelled or failed
        std::uint64_t size = 0;             // bytes digested
        std::string error;                  // the core's refusal text when it failed
    };

    // Starts at once. `on_finished` runs on `receiver`'s thread; `receiver` owns the run (or
    // otherwise outlives it), so the call is dropped if it is destroyed before the call runs.
    FileDigestRun(DigestAlgorithm algorithm, std::filesystem::path path, QObject* receiver,
                  std::function<void(const Outcome&)> on_finished);
    FileDigestRun(const FileDigestRun&) = delete;
    FileDigestRun& operator=(const FileDigestRun&) = delete;

    // The worker stops after its current chunk; on_finished still runs, without a digest.
    void cancel() { worker_.request_stop(); }
    bool cancelled() const { return worker_.get_stop_token().stop_requested(); }

    std::uint64_t done() const { return done_.load(); }
    std::uint64_t total() const { return total_.load(); }  // 0 until the first chunk is read

private:
    std::atomic<std::uint64_t> done_{0};
    std::atomic<std::uint64_t> total_{0};
    std::jthread worker_;  // declared last: it stops and joins before the counters go
};

}  // namespace ostrel::gui
