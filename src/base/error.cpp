/*
 * Builds errors; the cause-taking constructor flattens the cause's chain into this error's causes.
 */
#include "base/error.hpp"

#include <utility>

namespace korvi {

Error::Error(std::string message) : message_(std::move(message)) {}

Error::Error(std::string message, const Error& cause) : message_(std::move(message)) {
  // One slot for the cause, plus its own causes.
  causes_.reserve(cause.causes().size() + 1);
  causes_.push_back(cause.message());
  causes_.insert(causes_.end(), cause.causes().begin(), cause.causes().end());
}

}  // namespace korvi
