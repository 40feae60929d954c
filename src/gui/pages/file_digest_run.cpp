#include "gui/pages/file_digest_run.h"

#include <exception>

#include <QMetaObject>
#include <QObject>

#include "core/tools/hash_tool.h"

namespace ostrel::gui {

FileDigestRun::FileDigestRun(DigestAlgorithm algorithm, std::filesystem::path path, QObject* receiver,
                             std::function<void(const Outcome&)> on_finished)
    : worker_([this, algorithm, path = std::move(path), receiver,
               on_finished = std::move(on_finished)](std::stop_token stop) {
          Outcome outcome;
          try {
              outcome.digest = calculate_file_hash(algorithm, path, [&](std::uint64_t done, std::uint64_t total) {
                  done_ = done;
                  total_ = total;
                  return !stop.stop_requested();
              });
          } catch (const std::exception& e) {
              outcome.error = e.what();
          }
          outcome.size = done_;
          QMetaObject::invokeMethod(
              receiver, [on_finished, outcome] { on_finished(outcome); }, Qt::QueuedConnection);
      }) {}

}  // namespace ostrel::gui
